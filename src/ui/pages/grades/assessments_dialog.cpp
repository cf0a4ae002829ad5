/*
 * Shows the year's assessments in a list and turns clicks into signals; it never changes the
 * assessments itself. The constructor builds the widgets and connects them. A new choice in the
 * list fills the title and weight fields, and readFields checks what they hold before an add or
 * update is asked for. After a request the list stays as it was until setAssessments hands in a
 * new one. List rows and m_assessments share one order, so a row number indexes both, and
 * chosenRow is the guarded way to get it.
 */
#include "ui/pages/grades/assessments_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/values.h"
#include "ui/widgets/button.h"
#include "ui/widgets/panel.h"
#include "ui/widgets/text_field.h"

namespace kerovane::ui {

namespace {

constexpr int kIdRole = Qt::UserRole + 1;

QPushButton* button(const QString& text, ButtonKind kind, const QString& name, QWidget* parent)
{
    QPushButton* made = makeButton(text, kind, ButtonSize::Small, name, parent);
    made->setAccessibleName(text);
    return made;
}

}  // namespace

// Only the decimal point is swapped for a comma: 0.5 is written "0.5", then shown as "0,5"; 2
// stays "2".
QString weightText(double weight)
{
    return QString::fromStdString(shortestNumberText(weight)).replace(QLatin1Char('.'), QLatin1Char(','));
}

AssessmentsDialog::AssessmentsDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("assessmentsDialog"));
    setWindowTitle(QStringLiteral("Évaluations de l’année"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    auto* intro = makeLabel(QStringLiteral("La moyenne du trimestre d’une matière est la moyenne de ses évaluations, "
                                           "pondérée par leurs coefficients."),
                            "muted", this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    // The "&" makes a keyboard shortcut of the next letter. It needs the buddy set below, which
    // tells Qt to move the focus to the list.
    auto* listCaption = new QLabel(QStringLiteral("&Évaluations"), this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("assessmentList"));
    m_list->setAccessibleName(QStringLiteral("Évaluations"));
    listCaption->setBuddy(m_list);
    layout->addWidget(listCaption);
    layout->addWidget(m_list, 1);

    auto* moves = new QHBoxLayout;
    m_up = button(QStringLiteral("Monter"), ButtonKind::Plain, QStringLiteral("assessmentUp"), this);
    m_down = button(QStringLiteral("Descendre"), ButtonKind::Plain, QStringLiteral("assessmentDown"), this);
    m_remove = button(QStringLiteral("Supprimer"), ButtonKind::Danger, QStringLiteral("assessmentRemove"), this);
    moves->addWidget(m_up);
    moves->addWidget(m_down);
    moves->addStretch(1);
    moves->addWidget(m_remove);
    layout->addLayout(moves);

    auto* fields = new QHBoxLayout;
    m_title = new TextField(QStringLiteral("Titre"), FieldType::Text, this);
    m_title->setObjectName(QStringLiteral("assessmentTitle"));
    m_title->input()->setAccessibleName(QStringLiteral("Titre"));
    m_weight = new TextField(QStringLiteral("Coefficient"), FieldType::Number, this);
    m_weight->setObjectName(QStringLiteral("assessmentWeight"));
    m_weight->input()->setAccessibleName(QStringLiteral("Coefficient"));
    m_weight->setMaximumWidth(160);
    fields->addWidget(m_title, 1);
    fields->addWidget(m_weight);
    layout->addLayout(fields);

    m_problem = makeLabel(QString(), "text", this);
    m_problem->setProperty("note", QStringLiteral("danger"));
    m_problem->setObjectName(QStringLiteral("assessmentProblem"));
    m_problem->setWordWrap(true);
    m_problem->hide();
    layout->addWidget(m_problem);

    auto* actions = new QHBoxLayout;
    m_update = button(QStringLiteral("Modifier"), ButtonKind::Plain, QStringLiteral("assessmentUpdate"), this);
    m_update->setToolTip(QStringLiteral("Donne à l’évaluation choisie le titre et le coefficient saisis."));
    m_add = button(QStringLiteral("Ajouter"), ButtonKind::Primary, QStringLiteral("assessmentAdd"), this);
    m_add->setToolTip(QStringLiteral("Ajoute en fin de liste une évaluation du titre et du coefficient saisis."));
    auto* close = button(QStringLiteral("Fermer"), ButtonKind::Ghost, QStringLiteral("assessmentsClose"), this);
    actions->addWidget(m_update);
    actions->addWidget(m_add);
    actions->addStretch(1);
    actions->addWidget(close);
    layout->addLayout(actions);
    resize(460, 460);

    // The fields follow the choice, and the buttons follow too because moving up or down depends
    // on which row it is.
    connect(m_list, &QListWidget::currentRowChanged, this, [this] {
        showChosen();
        showButtons();
    });
    connect(m_up, &QPushButton::clicked, this, [this] { move(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { move(1); });
    connect(m_remove, &QPushButton::clicked, this, [this] {
        if (const int row = chosenRow(); row >= 0)
            emit removeRequested(m_assessments[static_cast<size_t>(row)].id);
    });
    connect(m_add, &QPushButton::clicked, this, [this] {
        QString title;
        double weight = 1;
        if (readFields(title, weight))
            emit addRequested(title, weight);
    });
    // The row is tested before readFields, so without a choice no message appears and the focus
    // stays put.
    connect(m_update, &QPushButton::clicked, this, [this] {
        QString title;
        double weight = 1;
        if (const int row = chosenRow(); row >= 0 && readFields(title, weight))
            emit updateRequested(m_assessments[static_cast<size_t>(row)].id, title, weight);
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Nothing is chosen yet, so this leaves just the add and close buttons usable.
    showButtons();
}

// The choice is remembered by id, since a move or a removal may shift its row. It must be read
// before m_assessments is replaced, as the old row refers to the old list.
void AssessmentsDialog::setAssessments(const std::vector<Assessment>& assessments)
{
    const int row = chosenRow();
    const std::int64_t chosen = row >= 0 ? m_assessments[static_cast<size_t>(row)].id : 0;
    m_assessments = assessments;
    // Clearing and refilling the list would emit currentRowChanged, and showChosen would then
    // overwrite what is being typed in the fields. With the signals held back, the buttons have to
    // be refreshed by hand at the end.
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    for (const Assessment& assessment : m_assessments) {
        auto* item = new QListWidgetItem(
            QStringLiteral("%1 — coefficient %2").arg(assessment.title, weightText(assessment.weight)), m_list);
        item->setData(kIdRole, QVariant::fromValue<qlonglong>(assessment.id));
        if (assessment.id == chosen)
            m_list->setCurrentItem(item);
    }
    showButtons();
}

void AssessmentsDialog::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    showButtons();
}

// Gives -1 when nothing is chosen or the row has no matching assessment, so callers may index
// m_assessments with any result that is not negative.
int AssessmentsDialog::chosenRow() const
{
    const int row = m_list->currentRow();
    return row >= 0 && static_cast<size_t>(row) < m_assessments.size() ? row : -1;
}

void AssessmentsDialog::showChosen()
{
    const int row = chosenRow();
    // Losing the choice leaves the fields as they are, so their text can still be used to add an
    // assessment.
    if (row < 0)
        return;
    const Assessment& chosen = m_assessments[static_cast<size_t>(row)];
    m_title->setValue(chosen.title.toStdString());
    m_weight->setValue(numberJson(chosen.weight));
    m_problem->hide();
}

// Adding needs no choice; the other actions do. With three assessments, row 0 cannot go up, and
// row 2 cannot go down because 2 + 1 is not less than 3.
void AssessmentsDialog::showButtons()
{
    const int row = chosenRow();
    m_add->setEnabled(!m_readOnly);
    m_update->setEnabled(!m_readOnly && row >= 0);
    m_remove->setEnabled(!m_readOnly && row >= 0);
    m_up->setEnabled(!m_readOnly && row > 0);
    m_down->setEnabled(!m_readOnly && row >= 0 && static_cast<size_t>(row) + 1 < m_assessments.size());
}

bool AssessmentsDialog::readFields(QString& title, double& weight)
{
    title = m_title->text().trimmed();
    const Json typed = m_weight->value().toStdString();
    // An empty weight counts as 1. Text that is no number gives none rather than a default, so it
    // can be told apart and refused below, as 0 and negative weights are.
    const std::optional<double> number =
        m_weight->value().isEmpty() ? std::optional(1.0) : toNumber(&typed, std::optional<double>());
    QString problem;
    if (title.isEmpty())
        problem = QStringLiteral("Donnez un titre à l’évaluation, comme « DS 3 ».");
    else if (!number || *number <= 0)
        problem = QStringLiteral("Le coefficient est un nombre supérieur à 0, comme 1, 2 ou 0,5.");
    m_problem->setText(problem);
    m_problem->setVisible(!problem.isEmpty());
    // The title is checked first, so when both fields are wrong the message and the focus are both
    // about the title.
    if (!problem.isEmpty()) {
        (title.isEmpty() ? m_title : m_weight)->input()->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Written only on success: a refused entry leaves the caller's weight untouched, though its
    // title has already been set.
    weight = *number;
    return true;
}

// Asks for a whole new order, given as every id in sequence. With ids 7, 8, 9 and row 2 chosen, a
// step of -1 emits 7, 9, 8.
void AssessmentsDialog::move(int step)
{
    const int row = chosenRow();
    const int to = row + step;
    // The row needs its own test: with no choice it is -1, and a step of 1 would give a target of
    // 0, which looks valid.
    if (row < 0 || to < 0 || static_cast<size_t>(to) >= m_assessments.size())
        return;
    std::vector<std::int64_t> ids;
    for (const Assessment& assessment : m_assessments)
        ids.push_back(assessment.id);
    std::swap(ids[static_cast<size_t>(row)], ids[static_cast<size_t>(to)]);
    emit orderRequested(ids);
}

}  // namespace kerovane::ui

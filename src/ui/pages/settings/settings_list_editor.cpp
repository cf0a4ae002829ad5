/*
 * Shows one list of the form settings as rows of inputs: columns with a title, a width and a
 * source, or summary rows with a title and an automatic value. User actions leave as signals
 * carrying the row's index, and the editor does not change its entries itself. New contents arrive
 * through setEntries, which adjusts the number of rows and fills them, while setAssessments
 * refreshes the source choices. Rows come and go only at the end of the list, so row i stands for
 * entry i.
 */
#include "ui/pages/settings/settings_list_editor.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/values.h"
#include "ui/widgets/button.h"
#include "ui/widgets/form.h"
#include "ui/widgets/panel.h"
#include "ui/widgets/select_field.h"
#include "ui/widgets/text_field.h"

namespace kerovane::ui {

namespace {

// These widths are shared by the header labels and the inputs under them, so a change here moves
// both together.
constexpr int kTitleMinimum = 180;
constexpr int kWidthColumn = 120;
// The value select shows its longest label ("Meilleure moyenne") whole.
constexpr int kKeyColumn = 200;
// The source select shows "Moyenne de la classe" whole.
constexpr int kSourceColumn = 210;

// A field of a row: the header row captions it, so its own caption is hidden.
template <class F> F* bare(F* field, const QString& name)
{
    // Finds the label by its object name, "caption"; if there is none, nothing is hidden. The word
    // template is required because the type of field depends on F.
    if (auto* caption = field->template findChild<QLabel*>(QStringLiteral("caption")))
        caption->hide();
    // With the caption hidden, assistive tools still need a name for the field.
    field->setAccessibleName(name);
    return field;
}

QString entryText(const Json& entry, const char* key)
{
    return QString::fromStdString(textOrEmpty(member(entry, key)));
}

// Stored in front of an assessment's title, so that an assessment called "rank" is kept as
// "assessment:rank" and cannot be confused with the fixed source "rank".
const QString kAssessmentSource = QStringLiteral("assessment:");

// What a column may show besides an assessment's marks, as stored and as
// offered, after the assessments.
const std::vector<std::pair<QString, QString>>& sourceLabels()
{
    // Built on the first call and kept, so the returned reference stays valid. Each pair holds the
    // stored value first and the offered label second.
    static const std::vector<std::pair<QString, QString>> labels{
        {QStringLiteral("grade"), QStringLiteral("Moyenne de la matière")},
        {QStringLiteral("coefficient"), QStringLiteral("Coefficient")},
        {QStringLiteral("points"), QStringLiteral("Points")},
        {QStringLiteral("rank"), QStringLiteral("Rang")},
        {QStringLiteral("observation"), QStringLiteral("Observation")},
        {QStringLiteral("class_average"), QStringLiteral("Moyenne de la classe")},
        {QStringLiteral("class_lowest"), QStringLiteral("Note la plus basse")},
        {QStringLiteral("class_highest"), QStringLiteral("Note la plus haute")},
    };
    return labels;
}

}  // namespace

SettingsListEditor::SettingsListEditor(actions::FormList list, const QString& caption, Form& form, QWidget* parent)
    : QWidget(parent), m_list(list), m_form(form)
{
    // The kind of list is fixed at construction. It decides which inputs a row gets, the labels of
    // the header and the object names.
    const bool columns = list == actions::FormList::Columns;
    setObjectName(columns ? QStringLiteral("columnList") : QStringLiteral("summaryRowList"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* title = makeLabel(caption, "caption", this);
    title->setContentsMargins(Field::kRing, 0, Field::kRing, 0);
    layout->addWidget(title);

    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("listHeader"));
    // Makes Qt paint the background that the style sheet below gives this widget. That rule names
    // listHeader, so the colour and the rounded corners stay off the labels inside it.
    m_header->setAttribute(Qt::WA_StyledBackground);
    m_header->setStyleSheet(QStringLiteral("QWidget#listHeader { background: #e0f2fe; border-radius: 12px; }"
                                           "QLabel { font-weight: 800; color: #0f172a; }"));
    auto* header = new QHBoxLayout(m_header);
    header->setContentsMargins(12 + Field::kRing, 8, 12, 8);
    header->setSpacing(10);
    auto* second = new QLabel(columns ? QStringLiteral("Largeur") : QStringLiteral("Valeur auto"), m_header);
    second->setFixedWidth((columns ? kWidthColumn : kKeyColumn) + Field::kRing);
    // Stays null for summary rows, which have no source, and is tested before it joins the header.
    QLabel* source = nullptr;
    if (columns) {
        source = new QLabel(QStringLiteral("Source"), m_header);
        source->setFixedWidth(kSourceColumn + Field::kRing);
    }
    auto* action = new QLabel(QStringLiteral("Action"), m_header);
    {
        // As wide as the buttons under it.
        QPushButton* sample = makeButton(QStringLiteral("Supprimer"), ButtonKind::Danger, ButtonSize::Small);
        // The sample is made only to be measured and is deleted at once. Its text, kind and size
        // must stay those of the remove button in makeRow, or the header no longer lines up with
        // the buttons.
        action->setFixedWidth(sample->sizeHint().width());
        delete sample;
    }
    header->addWidget(new QLabel(QStringLiteral("Titre"), m_header), 1);
    header->addWidget(second);
    if (source)
        header->addWidget(source);
    header->addWidget(action);
    layout->addWidget(m_header);

    // A layout of its own between the header and the add button, so rows appended later land above
    // that button.
    m_rowsBox = new QVBoxLayout;
    m_rowsBox->setContentsMargins(0, 0, 0, 0);
    m_rowsBox->setSpacing(4);
    layout->addLayout(m_rowsBox);

    m_add = makeButton(columns ? QStringLiteral("Ajouter une colonne") : QStringLiteral("Ajouter une ligne"),
                       ButtonKind::Plain, ButtonSize::Normal,
                       columns ? QStringLiteral("addColumn") : QStringLiteral("addSummaryRow"), this);
    m_add->setAccessibleName(m_add->text());
    // The click is passed on as a signal and no row is made here. The row appears when setEntries
    // is called with a longer list.
    connect(m_add, &QPushButton::clicked, this, &SettingsListEditor::added);
    auto* addRow = new QHBoxLayout;
    addRow->setContentsMargins(Field::kRing, 0, 0, 0);
    addRow->addWidget(m_add);
    addRow->addStretch(1);
    layout->addLayout(addRow);
}

// Builds the inputs of one row and connects them with its index, which is captured for good. This
// holds because setEntries adds and removes rows at the end, so the index of a remaining row does
// not change.
SettingsListEditor::Row SettingsListEditor::makeRow(int index)
{
    const bool columns = m_list == actions::FormList::Columns;
    const QString prefix = columns ? QStringLiteral("column") : QStringLiteral("summaryRow");
    // The braces set all the pointers to null. Those that do not belong to this kind of list stay
    // null, and arrange and fill rely on that.
    Row row{};
    row.widget = new QWidget(this);
    row.widget->setObjectName(prefix + QString::number(index));
    row.layout = new QBoxLayout(QBoxLayout::LeftToRight, row.widget);
    row.layout->setContentsMargins(0, 0, 0, 0);
    row.layout->setSpacing(10);

    row.title = bare(new TextField(QStringLiteral("Titre"), FieldType::Text, row.widget), QStringLiteral("Titre"));
    row.title->setObjectName(prefix + QStringLiteral("Title") + QString::number(index));
    row.title->input()->setAccessibleName(QStringLiteral("Titre"));
    row.title->setMinimumWidth(kTitleMinimum + 2 * Field::kRing);
    m_form.addField(row.title);
    connect(row.title, &TextField::changed, this,
            [this, index](const QString& value) { emit edited(index, QStringLiteral("title"), value.toStdString()); });
    // Qt emits editingFinished on Enter or when the input loses focus, so listeners can tell the
    // end of typing from the single edits above.
    connect(row.title->input(), &QLineEdit::editingFinished, this, &SettingsListEditor::inputLeft);

    if (columns) {
        row.width =
            bare(new TextField(QStringLiteral("Largeur"), FieldType::Number, row.widget), QStringLiteral("Largeur"));
        row.width->setObjectName(QStringLiteral("columnWidth") + QString::number(index));
        row.width->input()->setAccessibleName(QStringLiteral("Largeur"));
        row.width->setFixedWidth(kWidthColumn + 2 * Field::kRing);
        m_form.addField(row.width);
        // The width leaves as text: typing 150 emits the string "150", and turning it into a
        // number is left to the receiver.
        connect(row.width, &TextField::changed, this, [this, index](const QString& value) {
            emit edited(index, QStringLiteral("width"), value.toStdString());
        });
        connect(row.width->input(), &QLineEdit::editingFinished, this, &SettingsListEditor::inputLeft);
        row.source = bare(new SelectField(QStringLiteral("Source"), row.widget), QStringLiteral("Source"));
        row.source->setObjectName(QStringLiteral("columnSource") + QString::number(index));
        row.source->input()->setAccessibleName(QStringLiteral("Source"));
        row.source->setToolTip(QStringLiteral("Ce que la colonne imprime ; « Selon le titre » le déduit du titre."));
        row.source->setFixedWidth(kSourceColumn + 2 * Field::kRing);
        // Emits the stored value and not the label: choosing "Rang" sends "rank", and "Selon le
        // titre" sends an empty text. The options themselves come from fillSource.
        connect(row.source, &SelectField::changed, this, [this, index](const QVariant& value) {
            emit edited(index, QStringLiteral("source"), value.toString().toStdString());
        });
    } else {
        row.key = bare(new SelectField(QStringLiteral("Valeur auto"), row.widget), QStringLiteral("Valeur auto"));
        row.key->setObjectName(QStringLiteral("summaryRowKey") + QString::number(index));
        row.key->input()->setAccessibleName(QStringLiteral("Valeur auto"));
        row.key->setFixedWidth(kKeyColumn + 2 * Field::kRing);
        // These choices do not depend on the entry, so they are set once here, unlike the sources,
        // which fillSource rebuilds.
        std::vector<SelectField::Option> options;
        for (const auto& [key, label] : actions::summaryKeyLabels())
            options.emplace_back(QString::fromStdString(label), QString::fromStdString(key));
        row.key->setOptions(options);
        connect(row.key, &SelectField::changed, this, [this, index](const QVariant& value) {
            emit edited(index, QStringLiteral("key"), value.toString().toStdString());
        });
    }

    row.remove = makeButton(QStringLiteral("Supprimer"), ButtonKind::Danger, ButtonSize::Small,
                            prefix + QStringLiteral("Remove") + QString::number(index), row.widget);
    row.remove->setAccessibleName(row.remove->text());
    connect(row.remove, &QPushButton::clicked, this, [this, index] { emit removed(index); });
    // Comes last, because arrange places widgets that must all exist by then.
    arrange(row);
    return row;
}

// Lays out the existing widgets of a row for the current m_mode, without creating or filling any
// of them.
void SettingsListEditor::arrange(Row& row)
{
    // takeAt hands over the layout item, and deleting that item does not delete the widget it
    // placed. The inputs keep their contents and connections, while the old spacing goes with its
    // item.
    while (row.layout->count() > 0)
        delete row.layout->takeAt(0);
    // A row has either a width or a key, and this picks the one that exists. The casts give both
    // branches the same type, which the conditional needs.
    QWidget* second = row.width ? static_cast<QWidget*>(row.width) : static_cast<QWidget*>(row.key);
    if (m_mode == LayoutMode::Narrow) {
        row.layout->setDirection(QBoxLayout::TopToBottom);
        row.layout->setSpacing(2);
        row.layout->addWidget(row.title);
        row.layout->addWidget(second, 0, Qt::AlignLeft);
        if (row.source)
            row.layout->addWidget(row.source, 0, Qt::AlignLeft);
        row.layout->addWidget(row.remove, 0, Qt::AlignLeft);
        // Separates one stacked row from the next, as the widgets within it stand only 2 pixels
        // apart.
        row.layout->addSpacing(8);
    } else {
        // Direction and spacing are set again because the same layout may come back from the
        // narrow form.
        row.layout->setDirection(QBoxLayout::LeftToRight);
        row.layout->setSpacing(10);
        row.layout->addWidget(row.title, 1);
        row.layout->addWidget(second);
        if (row.source)
            row.layout->addWidget(row.source);
        row.layout->addWidget(row.remove, 0, Qt::AlignVCenter);
    }
}

// Writes an entry into its row. With keepTyped, a title or width input that has the focus is left
// alone, so a refresh does not overwrite what is being typed; without it, every input takes the
// entry's value.
void SettingsListEditor::fill(Row& row, const Json& entry, bool keepTyped)
{
    const QString title = entryText(entry, "title");
    if (!keepTyped || !row.title->input()->hasFocus())
        row.title->setValue(title.toStdString());
    if (row.width && (!keepTyped || !row.width->input()->hasFocus()))
        row.width->setValue(memberOrNull(entry, "width"));
    // The selects are set whatever keepTyped says, as there is no half-typed text in them to lose.
    if (row.key)
        row.key->setValue(entryText(entry, "key"));
    if (row.source)
        fillSource(row, entry);
    // Follows the entry's title and not the input, so during typing it may differ from the text on
    // screen.
    row.remove->setToolTip(QStringLiteral("Retire « %1 » de la liste.").arg(title.trimmed()));
}

// Rebuilds the choices for one entry: the empty value first, then the year's assessments, then the
// fixed sources. Along the way, known records whether the stored source is among them.
void SettingsListEditor::fillSource(Row& row, const Json& entry)
{
    const QString source = entryText(entry, "source");
    std::vector<SelectField::Option> options{{QStringLiteral("Selon le titre"), QString()}};
    bool known = source.isEmpty();
    for (const Assessment& assessment : m_assessments) {
        options.emplace_back(assessment.title, kAssessmentSource + assessment.title);
        known = known || source == kAssessmentSource + assessment.title;
    }
    for (const auto& [value, label] : sourceLabels()) {
        options.emplace_back(label, value);
        known = known || source == value;
    }
    // Kept as stored, and said, when the year has no assessment of that
    // title (renamed, or another year's).
    if (!known) {
        // The prefix is cut for display only. A stored "assessment:Oral" with no such assessment
        // is shown as "Oral (absente de l’année)" but keeps its stored value, so opening the form
        // does not change it. Any other unknown source is shown as stored.
        const QString shown = source.startsWith(kAssessmentSource)
                                  ? QStringLiteral("%1 (absente de l’année)").arg(source.mid(kAssessmentSource.size()))
                                  : source;
        options.emplace_back(shown, source);
    }
    // By now the stored source is in the list in every case, so the selection finds its option.
    row.source->setOptions(options, source);
}

void SettingsListEditor::setAssessments(const std::vector<Assessment>& assessments)
{
    m_assessments = assessments;
    // Rows and entries keep their places here, so focused inputs may keep their text. The loop
    // stops at the shorter of the two lists, which covers a call made before any entries are set.
    for (size_t i = 0; i < m_rows.size() && i < m_entries.size(); ++i)
        fill(m_rows[i], m_entries[i], true);
}

void SettingsListEditor::setEntries(const Json& entries)
{
    // Kept so that setAssessments can fill the rows again later without the caller passing the
    // entries.
    m_entries = entries;
    const int wanted = static_cast<int>(entries.size());
    // When rows come or go, the entries move under the inputs: none keeps
    // what it held.
    const bool sameRows = wanted == rowCount();
    while (rowCount() > wanted) {
        Row row = m_rows.back();
        m_rows.pop_back();
        // The focus moves before the row is hidden, or Qt would choose the next widget by itself.
        // The row has already left m_rows, so back() is the one before it; when none is left, the
        // add button takes the focus.
        if (row.widget->isAncestorOf(QWidget::focusWidget()))
            (m_rows.empty() ? m_add : m_rows.back().remove)->setFocus();
        row.widget->hide();
        // This call may come from the click of the row's own remove button, so deleting at once
        // could destroy the sender during its signal. The row is hidden because the deletion waits
        // for the event loop.
        row.widget->deleteLater();
    }
    while (rowCount() < wanted) {
        // The current count is the index of the new row: with two rows present, the next one gets
        // 2.
        m_rows.push_back(makeRow(rowCount()));
        m_rowsBox->addWidget(m_rows.back().widget);
        // Tab runs along the rows in order, then to the add button.
        QWidget::setTabOrder(m_rows.back().remove, m_add);
    }
    // Fills the old rows as well as the new ones. After entry 0 of three is removed, row 0 must
    // show the former entry 1 even if its input has the focus, which is why sameRows is then
    // false.
    for (int i = 0; i < wanted; ++i)
        fill(m_rows[static_cast<size_t>(i)], entries[static_cast<size_t>(i)], sameRows);
}

void SettingsListEditor::setLayoutMode(LayoutMode mode)
{
    if (mode == m_mode)
        return;
    // Stored before the loop, since arrange reads m_mode. Rows made later follow it too, through
    // makeRow.
    m_mode = mode;
    for (Row& row : m_rows)
        arrange(row);
}

TextField* SettingsListEditor::titleInput(int row) const
{
    // at() throws std::out_of_range for a row that does not exist. A negative number becomes a
    // huge index in the cast and is rejected the same way.
    return m_rows.at(static_cast<size_t>(row)).title;
}

TextField* SettingsListEditor::widthInput(int row) const
{
    // Null for a list of summary rows, which have no width.
    return m_rows.at(static_cast<size_t>(row)).width;
}

SelectField* SettingsListEditor::sourceInput(int row) const
{
    // Null for summary rows as well; fill makes the same test before it calls fillSource.
    return m_rows.at(static_cast<size_t>(row)).source;
}

SelectField* SettingsListEditor::keyInput(int row) const
{
    // Null for a list of columns, where the width and the source take the place of the key.
    return m_rows.at(static_cast<size_t>(row)).key;
}

QPushButton* SettingsListEditor::removeButton(int row) const
{
    return m_rows.at(static_cast<size_t>(row)).remove;
}

}  // namespace kerovane::ui

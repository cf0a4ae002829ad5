#include "ui/pages/grades/grades_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/frame/app_state.h"
#include "ui/messages.h"
#include "ui/pages/entry/entry_controls.h"
#include "ui/pages/grades/grouped_grade_model.h"
#include "ui/pages/grades/pupil_grade_model.h"
#include "ui/widgets/button.h"
#include "ui/widgets/entry_grid.h"
#include "ui/widgets/field.h"
#include "ui/widgets/flow_layout.h"
#include "ui/widgets/page_title.h"
#include "ui/widgets/panel.h"
#include "ui/widgets/select_field.h"
#include "ui/widgets/style.h"
#include "ui/widgets/text_field.h"
#include "ui/widgets/two_line_header.h"
#include "ui/widgets/two_way_switch.h"

namespace kerovane::ui {

namespace {

constexpr int kPupilColumn = 220;
constexpr int kSubjectColumn = 176;
constexpr int kGroupedRow = 84;
constexpr int kPupilRow = 52;

const QString kTerms[] = {QStringLiteral("Trimestre 1"), QStringLiteral("Trimestre 2"), QStringLiteral("Trimestre 3")};

bool sameKeys(const std::vector<RosterPupil>& a, const std::vector<RosterPupil>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const RosterPupil& x, const RosterPupil& y) { return x.key == y.key; });
}

bool sameKeys(const std::vector<RosterSubject>& a, const std::vector<RosterSubject>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const RosterSubject& x, const RosterSubject& y) { return x.key == y.key; });
}

}  // namespace

GradesPage::GradesPage(PageHost& host, QWidget* parent) : Page(host, parent)
{
    stack()->addWidget(new PageTitle(QStringLiteral("Saisie des notes"),
                                     QStringLiteral("L’annuel est calculé automatiquement à partir des trois "
                                                    "trimestres. Les notes annuelles ne sont donc pas saisies "
                                                    "manuellement."),
                                     this));

    auto* controls = new Panel(Panel::Direction::Vertical, this);
    controls->setObjectName(QStringLiteral("gradeControls"));
    auto* row = new QWidget(controls);
    auto* flow = new FlowLayout(row, 12);
    m_class = new SelectField(QStringLiteral("Classe"), row);
    m_class->setObjectName(QStringLiteral("gradeClass"));
    m_class->setMinimumWidth(220 + 2 * Field::kRing);
    m_termSelect = new SelectField(QStringLiteral("Trimestre"), row);
    m_termSelect->setObjectName(QStringLiteral("gradeTerm"));
    m_termSelect->setMinimumWidth(170);
    // An annual period asked for has no grades typed: the first term then.
    takeClassAndPeriod(host, kTerms, m_classId, m_term);
    std::vector<SelectField::Option> terms;
    for (const QString& term : kTerms)
        terms.emplace_back(term, term);
    m_termSelect->setOptions(terms, m_term);
    m_search = new TextField(QStringLiteral("Recherche matière / élève / trimestre"), FieldType::Text, row);
    m_search->setObjectName(QStringLiteral("gradeSearch"));
    m_search->setMinimumWidth(330);
    m_modeSwitch = new TwoWaySwitch(QStringLiteral("Groupé"), QStringLiteral("Individuel"), row);
    m_modeSwitch->setObjectName(QStringLiteral("gradeMode"));
    const SaveWithCounter save =
        makeSaveWithCounter(QStringLiteral("Enregistrer les notes"), QStringLiteral("saveGrades"),
                            QStringLiteral("Enregistre toutes les notes de la classe pour ce trimestre (Ctrl+S)"), row);
    m_save = save.button;
    m_counter = save.counter;
    flow->addWidget(m_class);
    flow->addWidget(m_termSelect);
    flow->addWidget(m_search);
    flow->addWidget(alignedWithInputs(m_modeSwitch));
    flow->addWidget(alignedWithInputs(save.box));
    controls->box()->addWidget(row);
    stack()->addWidget(controls);

    m_pupilPanel = new Panel(Panel::Direction::Horizontal, this);
    m_pupilPanel->setObjectName(QStringLiteral("pupilPanel"));
    m_pupilSelect = new SelectField(QStringLiteral("Élève"), m_pupilPanel);
    m_pupilSelect->setObjectName(QStringLiteral("gradePupil"));
    m_pupilSelect->setMinimumWidth(300);
    m_pupilPanel->box()->addWidget(m_pupilSelect);
    m_pupilPanel->box()->addStretch(1);
    m_pupilPanel->hide();
    stack()->addWidget(m_pupilPanel);

    auto* gridPanel = new Panel(Panel::Direction::Vertical, this);
    gridPanel->setObjectName(QStringLiteral("gradeGridPanel"));
    m_empty = makeLabel(QStringLiteral("Créez d’abord une classe, des élèves inscrits et des matières."), "emptyRow",
                        gridPanel);
    m_empty->setObjectName(QStringLiteral("emptyGrid"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_groupedModel = new GroupedGradeModel(m_sheet, this);
    m_grouped = new EntryGrid(gridPanel);
    m_grouped->setObjectName(QStringLiteral("groupedGrid"));
    m_grouped->setAccessibleName(QStringLiteral("Notes de la classe"));
    m_grouped->setEntryModel(m_groupedModel);
    m_grouped->showPupilColumn(QStringLiteral("Élève"), kPupilColumn);
    m_grouped->setRowHeight(kGroupedRow);
    m_grouped->setColumnWidths({kSubjectColumn});
    m_singleModel = new PupilGradeModel(m_sheet, this);
    m_single = new EntryGrid(gridPanel);
    m_single->setObjectName(QStringLiteral("pupilGrid"));
    m_single->setAccessibleName(QStringLiteral("Notes de l’élève"));
    m_single->setEntryModel(m_singleModel);
    m_single->columnHeader()->setThickness(44);
    m_single->setRowHeight(kPupilRow);
    m_single->setColumnWidths({260, 90, 180, 320}, true);
    m_single->hide();
    gridPanel->box()->addWidget(m_empty);
    gridPanel->box()->addWidget(m_grouped);
    gridPanel->box()->addWidget(m_single);
    stack()->addWidget(gridPanel);

    connect(m_class, &SelectField::changed, this, [this](const QVariant& value) {
        if (!mayDropUnsavedChanges()) {
            m_class->setValue(m_classId);
            return;
        }
        m_classId = value.toString();
        m_carryAfter.reset();
        rebuild();
    });
    connect(m_termSelect, &SelectField::changed, this, [this](const QVariant& value) {
        if (!mayDropUnsavedChanges()) {
            m_termSelect->setValue(m_term);
            return;
        }
        m_term = value.toString();
        m_carryAfter.reset();
        rebuild();
    });
    connect(m_search, &TextField::changed, this, [this](const QString& text) {
        m_searchText = text;
        showGrids(true);
    });
    connect(m_modeSwitch, &TwoWaySwitch::changed, this,
            [this](int half) { chooseMode(half == 0 ? Mode::Grouped : Mode::Individual); });
    connect(m_pupilSelect, &SelectField::changed, this, [this](const QVariant& value) {
        m_single->finishEditing();
        m_pupil = idNumber(Json(value.toString().toStdString()));
        showGrids(true);
    });
    connect(m_save, &QPushButton::clicked, this, &GradesPage::save);
    for (EntryGrid* grid : {m_grouped, m_single}) {
        connect(grid, &EntryGrid::pasted, this, [this](int taken, int ignored) {
            if (ignored > 0)
                this->host().notifyFailure(
                    QStringLiteral("%1 valeur(s) collée(s) ; %2 valeur(s) hors du tableau ignorée(s).")
                        .arg(taken)
                        .arg(ignored));
        });
    }
    connect(m_groupedModel, &EntryModel::edited, this, &GradesPage::showCounter);
    connect(m_singleModel, &EntryModel::edited, this, &GradesPage::showCounter);
}

void GradesPage::showState(const actions::WindowState& state)
{
    const ClassChoice classes = classChoice(state, m_classId);
    if (classes.chosen != m_classId)
        m_carryAfter.reset();
    m_classId = classes.chosen;
    m_class->setOptions(classes.options, m_classId);
    const Theme theme = themeFromSettings(state.settings);
    m_grouped->setPrimaryColor(theme.primary);
    m_single->setPrimaryColor(theme.primary);
    m_modeSwitch->setPrimaryColor(theme.primary);
    m_save->setEnabled(!isYearClosed(state));
    rebuild();
}

void GradesPage::rebuild()
{
    const actions::WindowState& state = host().state();
    const std::vector<RosterPupil> pupilsBefore = m_sheet.pupils();
    const std::vector<RosterSubject> subjectsBefore = m_sheet.subjects();
    if (m_carryAfter) {
        const GradeSheet previous = m_sheet;
        m_sheet.build(state, m_classId, m_term);
        m_sheet.carryEditsAfter(previous, *m_carryAfter);
    } else {
        m_sheet.build(state, m_classId, m_term);
    }
    m_carryAfter.reset();
    const bool sameSheet = sameKeys(pupilsBefore, m_sheet.pupils()) && sameKeys(subjectsBefore, m_sheet.subjects());

    // A pupil is chosen while none is, or when the chosen one is not in the class.
    std::vector<SelectField::Option> pupils;
    bool chosenHere = false;
    for (const RosterPupil& pupil : m_sheet.pupils()) {
        pupils.emplace_back(pupil.name, QString::number(pupil.key));
        chosenHere = chosenHere || m_pupil == pupil.key;
    }
    if (!chosenHere && !m_sheet.pupils().empty())
        m_pupil = m_sheet.pupils().front().key;
    m_pupilSelect->setOptions(pupils, m_pupil ? QString::number(*m_pupil) : QString());

    const bool closed = isYearClosed(state);
    m_groupedModel->setReadOnly(closed);
    m_singleModel->setReadOnly(closed);
    showGrids(sameSheet);
    showCounter();
}

void GradesPage::showGrids(bool sameSheet)
{
    const QString search = m_searchText.toLower();
    std::vector<int> pupils;
    std::vector<int> subjects;
    for (size_t i = 0; i < m_sheet.pupils().size(); ++i) {
        const RosterPupil& pupil = m_sheet.pupils()[i];
        if (search.isEmpty() || pupil.name.toLower().contains(search) || pupil.matricule.toLower().contains(search))
            pupils.push_back(static_cast<int>(i));
    }
    const bool everySubject = search.isEmpty() || m_term.toLower().contains(search);
    for (size_t i = 0; i < m_sheet.subjects().size(); ++i) {
        if (everySubject || m_sheet.subjects()[i].name.toLower().contains(search))
            subjects.push_back(static_cast<int>(i));
    }
    int pupilIndex = -1;
    for (size_t i = 0; i < m_sheet.pupils().size(); ++i) {
        if (m_pupil == m_sheet.pupils()[i].key)
            pupilIndex = static_cast<int>(i);
    }
    m_groupedModel->show(std::move(pupils), subjects, sameSheet);
    m_singleModel->show(pupilIndex, std::move(subjects), sameSheet);

    const bool empty = m_sheet.isEmpty();
    m_empty->setVisible(empty);
    m_grouped->setVisible(!empty && m_mode == Mode::Grouped);
    m_single->setVisible(!empty && m_mode == Mode::Individual);
    m_pupilPanel->setVisible(m_mode == Mode::Individual);
}

void GradesPage::chooseMode(Mode mode)
{
    m_grouped->finishEditing();
    m_single->finishEditing();
    m_mode = mode;
    m_modeSwitch->setCurrent(mode == Mode::Grouped ? 0 : 1);
    showGrids(true);
}

void GradesPage::showCounter()
{
    m_counter->setText(messages::unsavedCounter(m_sheet.changedCells()));
}

int GradesPage::unsavedChanges()
{
    m_grouped->finishEditing();
    m_single->finishEditing();
    return m_sheet.changedCells();
}

void GradesPage::cancelEdit()
{
    m_grouped->cancelEditing();
    m_single->cancelEditing();
}

void GradesPage::focusSearch()
{
    m_search->input()->setFocus(Qt::ShortcutFocusReason);
    m_search->input()->selectAll();
}

void GradesPage::save()
{
    m_grouped->finishEditing();
    m_single->finishEditing();
    if (refuseInClosedYear(Change::Edit))
        return;
    const Json classId = classIdNumber(host().state(), m_classId);
    // "Individuel" sends the chosen pupil's cells only: none while no pupil
    // of the class is chosen.
    Json items = m_mode == Mode::Grouped ? m_sheet.items(classId)
                 : m_pupil               ? m_sheet.items(classId, *m_pupil)
                                         : Json::array();
    const auto count = static_cast<int>(items.size());
    const std::uint64_t mark = m_sheet.editMark();
    submitChange({"/grades/bulk", "POST", Json{{"items", std::move(items)}}},
                 QStringLiteral("%1 note(s) enregistrée(s).").arg(count), [this, mark] { m_carryAfter = mark; });
}

}  // namespace kerovane::ui

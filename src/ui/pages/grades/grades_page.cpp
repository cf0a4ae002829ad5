#include "ui/pages/grades/grades_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "common/periods.h"
#include "common/values.h"
#include "ui/frame/state_fields.h"
#include "ui/messages.h"
#include "ui/pages/grades/grouped_grade_model.h"
#include "ui/pages/grades/student_grade_model.h"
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

constexpr int kStudentColumn = 220;
constexpr int kSubjectColumn = 176;
constexpr int kGroupedRow = 84;
constexpr int kStudentRow = 52;

bool sameKeys(const std::vector<RosterStudent>& a, const std::vector<RosterStudent>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const RosterStudent& x, const RosterStudent& y) { return x.key == y.key; });
}

bool sameKeys(const std::vector<RosterSubject>& a, const std::vector<RosterSubject>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const RosterSubject& x, const RosterSubject& y) { return x.key == y.key; });
}

}  // namespace

GradesPage::GradesPage(PageHost& host, QWidget* parent)
    : EntryPage(host,
                {QStringLiteral("Saisie des notes"),
                 QStringLiteral("L’annuel est calculé automatiquement à partir des trois trimestres. Les notes "
                                "annuelles ne sont donc pas saisies manuellement."),
                 QStringLiteral("grade"), QStringLiteral("Trimestre"), kTerms, QStringLiteral("Enregistrer les notes"),
                 QStringLiteral("saveGrades"),
                 QStringLiteral("Enregistre toutes les notes de la classe pour ce trimestre (Ctrl+S)"),
                 QStringLiteral("%1 valeur(s) collée(s) ; %2 valeur(s) hors du tableau ignorée(s).")},
                parent)
{
    m_search = new TextField(QStringLiteral("Recherche matière / élève / trimestre"), FieldType::Text, this);
    m_search->setObjectName(QStringLiteral("gradeSearch"));
    m_search->setMinimumWidth(330);
    m_modeSwitch = new TwoWaySwitch(QStringLiteral("Groupé"), QStringLiteral("Individuel"), this);
    m_modeSwitch->setObjectName(QStringLiteral("gradeMode"));
    addControl(m_search);
    addControl(alignedWithInputs(m_modeSwitch));
    addSaveButton();

    m_studentPanel = new Panel(Panel::Direction::Horizontal, this);
    m_studentPanel->setObjectName(QStringLiteral("pupilPanel"));
    m_studentSelect = new SelectField(QStringLiteral("Élève"), m_studentPanel);
    m_studentSelect->setObjectName(QStringLiteral("gradePupil"));
    m_studentSelect->setMinimumWidth(300);
    m_studentPanel->box()->addWidget(m_studentSelect);
    m_studentPanel->box()->addStretch(1);
    m_studentPanel->hide();
    stack()->addWidget(m_studentPanel);

    m_empty = makeLabel(QStringLiteral("Créez d’abord une classe, des élèves inscrits et des matières."), "emptyRow",
                        gridPanel());
    m_empty->setObjectName(QStringLiteral("emptyGrid"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_groupedModel = new GroupedGradeModel(m_sheet, this);
    m_grouped = new EntryGrid(gridPanel());
    m_grouped->setObjectName(QStringLiteral("groupedGrid"));
    m_grouped->setAccessibleName(QStringLiteral("Notes de la classe"));
    m_grouped->setEntryModel(m_groupedModel);
    m_grouped->showStudentColumn(QStringLiteral("Élève"), kStudentColumn);
    m_grouped->setRowHeight(kGroupedRow);
    m_grouped->setColumnWidths({kSubjectColumn});
    m_singleModel = new StudentGradeModel(m_sheet, this);
    m_single = new EntryGrid(gridPanel());
    m_single->setObjectName(QStringLiteral("pupilGrid"));
    m_single->setAccessibleName(QStringLiteral("Notes de l’élève"));
    m_single->setEntryModel(m_singleModel);
    m_single->columnHeader()->setThickness(44);
    m_single->setRowHeight(kStudentRow);
    m_single->setColumnWidths({260, 90, 180, 320}, true);
    m_single->hide();
    gridPanel()->box()->addWidget(m_empty);
    addGrid(m_grouped);
    addGrid(m_single);
    stack()->addWidget(gridPanel());

    connect(m_search, &TextField::changed, this, [this](const QString& text) {
        m_searchText = text;
        showGrids(true);
    });
    connect(m_modeSwitch, &TwoWaySwitch::changed, this,
            [this](int half) { chooseMode(half == 0 ? Mode::Grouped : Mode::Individual); });
    connect(m_studentSelect, &SelectField::changed, this, [this](const QVariant& value) {
        m_single->finishEditing();
        m_student = idNumber(Json(value.toString().toStdString()));
        showGrids(true);
    });
}

void GradesPage::showPrimaryColor(const QColor& color)
{
    m_modeSwitch->setPrimaryColor(color);
}

void GradesPage::rebuild(const actions::WindowState& state, std::optional<std::uint64_t> carryAfter)
{
    forgetPastes();
    const std::vector<RosterStudent> studentsBefore = m_sheet.students();
    const std::vector<RosterSubject> subjectsBefore = m_sheet.subjects();
    if (carryAfter) {
        const GradeSheet previous = m_sheet;
        m_sheet.build(state, chosenClass(), chosenPeriod());
        m_sheet.carryEditsAfter(previous, *carryAfter);
    } else {
        m_sheet.build(state, chosenClass(), chosenPeriod());
    }
    const bool sameSheet = sameKeys(studentsBefore, m_sheet.students()) && sameKeys(subjectsBefore, m_sheet.subjects());

    // A pupil is chosen while none is, or when the chosen one is not in the class.
    std::vector<SelectField::Option> students;
    bool chosenHere = false;
    for (const RosterStudent& student : m_sheet.students()) {
        students.emplace_back(student.name, QString::number(student.key));
        chosenHere = chosenHere || m_student == student.key;
    }
    if (!chosenHere && !m_sheet.students().empty())
        m_student = m_sheet.students().front().key;
    m_studentSelect->setOptions(students, m_student ? QString::number(*m_student) : QString());

    const bool closed = isYearClosed(state);
    m_groupedModel->setReadOnly(closed);
    m_singleModel->setReadOnly(closed);
    showGrids(sameSheet);
}

void GradesPage::showGrids(bool sameSheet)
{
    const QString search = m_searchText.toLower();
    std::vector<int> students;
    std::vector<int> subjects;
    for (size_t i = 0; i < m_sheet.students().size(); ++i) {
        const RosterStudent& student = m_sheet.students()[i];
        if (search.isEmpty() || student.name.toLower().contains(search) || student.matricule.toLower().contains(search))
            students.push_back(static_cast<int>(i));
    }
    const bool everySubject = search.isEmpty() || chosenPeriod().toLower().contains(search);
    for (size_t i = 0; i < m_sheet.subjects().size(); ++i) {
        if (everySubject || m_sheet.subjects()[i].name.toLower().contains(search))
            subjects.push_back(static_cast<int>(i));
    }
    int studentIndex = -1;
    for (size_t i = 0; i < m_sheet.students().size(); ++i) {
        if (m_student == m_sheet.students()[i].key)
            studentIndex = static_cast<int>(i);
    }
    m_groupedModel->show(std::move(students), subjects, sameSheet);
    m_singleModel->show(studentIndex, std::move(subjects), sameSheet);

    const bool empty = m_sheet.isEmpty();
    m_empty->setVisible(empty);
    m_grouped->setVisible(!empty && m_mode == Mode::Grouped);
    m_single->setVisible(!empty && m_mode == Mode::Individual);
    m_studentPanel->setVisible(m_mode == Mode::Individual);
}

void GradesPage::chooseMode(Mode mode)
{
    m_grouped->finishEditing();
    m_single->finishEditing();
    m_mode = mode;
    m_modeSwitch->setCurrent(mode == Mode::Grouped ? 0 : 1);
    showGrids(true);
}

void GradesPage::focusSearch()
{
    m_search->input()->setFocus(Qt::ShortcutFocusReason);
    m_search->input()->selectAll();
}

PasteTarget GradesPage::pasteTarget(const EntryGrid& grid) const
{
    PasteTarget target = EntryPage::pasteTarget(grid);
    if (&grid == m_single) {
        // Its rows are subjects: a block goes there line by line.
        target.identities = false;
        for (PasteRow& row : target.rows)
            row.name = m_singleModel->index(row.row, StudentGradeModel::Subject).data().toString();
        return target;
    }
    // Every pupil and subject of the sheet, so that one the search hides is
    // said to be hidden rather than unknown.
    std::vector<int> rowOf(m_sheet.students().size(), -1);
    std::vector<int> columnOf(m_sheet.subjects().size(), -1);
    for (int r = 0; r < m_groupedModel->rowCount(); ++r)
        rowOf[static_cast<size_t>(m_groupedModel->studentAt(r))] = r;
    for (int c = 0; c < m_groupedModel->columnCount(); ++c)
        columnOf[static_cast<size_t>(m_groupedModel->subjectAt(c))] = c;
    target.rows.clear();
    target.columns.clear();
    for (size_t i = 0; i < rowOf.size(); ++i) {
        const RosterStudent& student = m_sheet.students()[i];
        target.rows.push_back({student.name, student.matricule, rowOf[i]});
    }
    for (size_t i = 0; i < columnOf.size(); ++i)
        target.columns.push_back({m_sheet.subjects()[i].name, columnOf[i]});
    return target;
}

EntryPage::SaveRequest GradesPage::saveRequest(const Json& classId)
{
    // "Individuel" sends the chosen pupil's cells only: none while no pupil
    // of the class is chosen.
    Json items = m_mode == Mode::Grouped ? m_sheet.items(classId)
                 : m_student             ? m_sheet.items(classId, *m_student)
                                         : Json::array();
    const auto count = static_cast<int>(items.size());
    return {{"/grades/bulk", "POST", Json{{"items", std::move(items)}}},
            QStringLiteral("%1 note(s) enregistrée(s).").arg(count)};
}

EntryPage::SaveObstacles GradesPage::obstaclesToSave()
{
    if (m_mode == Mode::Individual && !m_student)
        return {};
    const GradeSheet::SaveCheck check =
        m_sheet.checkSave(m_mode == Mode::Individual ? m_student : std::optional<long long>());
    SaveObstacles obstacles;
    for (const GradeSheet::Refusal& refusal : check.refused) {
        obstacles.refused.push_back(QStringLiteral("%1, %2 : « %3 » n'est pas une note.")
                                        .arg(m_sheet.students()[static_cast<size_t>(refusal.student)].name,
                                             m_sheet.subjects()[static_cast<size_t>(refusal.subject)].name,
                                             refusal.text));
    }
    if (!check.refused.empty()) {
        const GradeSheet::Refusal first = check.refused.front();
        obstacles.showFirstRefused = [this, first] { showGradeCell(first.student, first.subject); };
    }
    if (check.aboveMaximum > 0) {
        const QString maximum = QString::fromStdString(shortestNumberText(m_sheet.gradeMax()));
        obstacles.question = check.aboveMaximum == 1
                                 ? QStringLiteral("1 note dépasse %1 : enregistrer quand même ?").arg(maximum)
                                 : QStringLiteral("%1 notes dépassent %2 : enregistrer quand même ?")
                                       .arg(check.aboveMaximum)
                                       .arg(maximum);
    }
    return obstacles;
}

void GradesPage::showGradeCell(int student, int subject)
{
    EntryGrid* grid = m_mode == Mode::Grouped ? m_grouped : m_single;
    auto find = [&]() -> QModelIndex {
        if (m_mode == Mode::Grouped) {
            for (int row = 0; row < m_groupedModel->rowCount(); ++row) {
                if (m_groupedModel->studentAt(row) != student)
                    continue;
                for (int column = 0; column < m_groupedModel->columnCount(); ++column)
                    if (m_groupedModel->subjectAt(column) == subject)
                        return m_groupedModel->index(row, column);
            }
            return {};
        }
        for (int row = 0; row < m_singleModel->rowCount(); ++row)
            if (m_singleModel->subjectAt(row) == subject)
                return m_singleModel->index(row, StudentGradeModel::Grade);
        return {};
    };
    QModelIndex index = find();
    if (!index.isValid() && !m_searchText.isEmpty()) {
        // Hidden by the search: shown again with every row and column.
        m_search->setValue(Json(""));
        m_searchText.clear();
        showGrids(true);
        index = find();
    }
    if (!index.isValid())
        return;
    grid->setFocus(Qt::OtherFocusReason);
    grid->setCurrentInput(index, 0);
    grid->scrollTo(index);
}

}  // namespace kerovane::ui

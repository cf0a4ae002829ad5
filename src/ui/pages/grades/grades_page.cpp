/*
 * Two grids, one for the whole class and one for a single pupil, edit the same GradeSheet through
 * their own models, so switching between them loses nothing typed. rebuild refills the sheet from
 * the window state, then showGrids passes the rows and columns that pass the search to both models
 * and shows the grid of the mode. Changing the mode, the pupil or the assessment first ends the
 * edit under way, since the sheet writes to the layer in view. A save reads its obstacles and its
 * requests from the sheet, and assessment changes go out as requests whose result comes back
 * through rebuild.
 */
#include "ui/pages/grades/grades_page.h"

#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "common/periods.h"
#include "common/values.h"
#include "ui/dialogs.h"
#include "ui/frame/state_fields.h"
#include "ui/messages.h"
#include "ui/pages/grades/assessments_dialog.h"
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
// Width of the column that follows each subject while an assessment is in view; see
// showColumnWidths.
constexpr int kComputedColumn = 104;
// The select's value for the term grades; an assessment's is its id.
const QString kTermGradesValue = QStringLiteral("trimestre");
constexpr int kGroupedRow = 84;
constexpr int kStudentRow = 52;

// True when both lists hold the same keys in the same order. The form with four iterators compares
// the lengths too, so a list with one pupil more is different. Only keys count: a pupil who was
// renamed is still the same one.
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

// Controls, models and connections are made once, here; rebuild and showGrids later fill them and
// decide what is visible.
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
    m_assessmentSelect = new SelectField(QStringLiteral("Évaluation"), this);
    m_assessmentSelect->setObjectName(QStringLiteral("gradeAssessment"));
    m_assessmentSelect->input()->setAccessibleName(QStringLiteral("Évaluation"));
    m_assessmentSelect->setToolTip(QStringLiteral("Ctrl+Pg.Suiv : évaluation suivante. Ctrl+Pg.Préc : précédente."));
    m_assessmentSelect->setMinimumWidth(200);
    // Hidden until rebuild finds that the year has assessments.
    m_assessmentSelect->hide();
    m_assessmentsButton = makeButton(QStringLiteral("Évaluations…"), ButtonKind::Plain, ButtonSize::Normal,
                                     QStringLiteral("editAssessments"), this);
    m_assessmentsButton->setAccessibleName(m_assessmentsButton->text());
    m_assessmentsButton->setToolTip(QStringLiteral("Les évaluations du trimestre (DS 1, DS 2, Examen…) et leurs "
                                                   "coefficients."));
    addControl(m_assessmentSelect);
    addControl(m_search);
    addControl(alignedWithInputs(m_modeSwitch));
    addControl(alignedWithInputs(m_assessmentsButton));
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
    // The models are handed m_sheet once, here and below, so rebuild refills that object in place.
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
    // The select carries an assessment's id, while the sheet wants its index. With ids 7 and 9,
    // the value "9" gives view 1. A value that matches no id, such as the one for the term grades,
    // leaves the view on kTermGrades.
    connect(m_assessmentSelect, &SelectField::changed, this, [this](const QVariant& value) {
        int view = GradeSheet::kTermGrades;
        for (size_t a = 0; a < m_sheet.assessments().size(); ++a) {
            if (QString::number(m_sheet.assessments()[a].id) == value.toString())
                view = static_cast<int>(a);
        }
        chooseView(view);
    });
    connect(m_assessmentsButton, &QPushButton::clicked, this, &GradesPage::openAssessments);
    for (const auto& [key, step] : {std::pair{Qt::Key_PageDown, 1}, std::pair{Qt::Key_PageUp, -1}}) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | key), this);
        // The shortcut works while the keyboard is in this page or one of its children, and stays
        // silent when it is elsewhere in the window.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step] { stepView(step); });
    }
    connect(m_modeSwitch, &TwoWaySwitch::changed, this,
            [this](int half) { chooseMode(half == 0 ? Mode::Grouped : Mode::Individual); });
    connect(m_studentSelect, &SelectField::changed, this, [this](const QVariant& value) {
        // The edit is ended while m_student still names the pupil it belongs to.
        m_single->finishEditing();
        // The option's value is the pupil's key written as text by rebuild, so it is read back
        // into a number here.
        m_student = idNumber(Json(value.toString().toStdString()));
        showGrids(true);
    });
}

void GradesPage::showPrimaryColor(const QColor& color)
{
    m_modeSwitch->setPrimaryColor(color);
}

// Without a number in carryAfter the sheet is rebuilt bare and typed values are dropped. With one,
// edits numbered after it survive: if a save took mark 12, a cell typed as edit 13 is kept over
// the new state. The flag m_keepEdits is cleared by the rebuild that reads it, so it serves once.
void GradesPage::rebuild(const actions::WindowState& state, std::optional<std::uint64_t> carryAfter)
{
    forgetPastes();
    // A change of the assessments reloads the state: every typed value
    // outlives it (0 is before the first edit).
    if (std::exchange(m_keepEdits, false) && !carryAfter)
        carryAfter = 0;
    // Copied before build overwrites the sheet, to be compared with the new lists below.
    const std::vector<RosterStudent> studentsBefore = m_sheet.students();
    const std::vector<RosterSubject> subjectsBefore = m_sheet.subjects();
    if (carryAfter) {
        // A full copy is needed: build drops every edit, and carryEditsAfter takes them from the
        // previous sheet.
        const GradeSheet previous = m_sheet;
        m_sheet.build(state, chosenClass(), chosenPeriod());
        m_sheet.carryEditsAfter(previous, *carryAfter);
    } else {
        m_sheet.build(state, chosenClass(), chosenPeriod());
    }
    // False as soon as a pupil or subject is added, removed or moved, because a given row or
    // column may then stand for another one. The models are told through showGrids.
    const bool sameSheet = sameKeys(studentsBefore, m_sheet.students()) && sameKeys(subjectsBefore, m_sheet.subjects());

    // A pupil is chosen while none is, or when the chosen one is not in the class.
    std::vector<SelectField::Option> students;
    bool chosenHere = false;
    for (const RosterStudent& student : m_sheet.students()) {
        students.emplace_back(student.name, QString::number(student.key));
        // An empty m_student equals no key, so the case where none is chosen needs no test of its
        // own.
        chosenHere = chosenHere || m_student == student.key;
    }
    // In a class without pupils m_student keeps its former value; showGrids then finds no index
    // for it and passes -1.
    if (!chosenHere && !m_sheet.students().empty())
        m_student = m_sheet.students().front().key;
    m_studentSelect->setOptions(students, m_student ? QString::number(*m_student) : QString());

    const bool closed = isYearClosed(state);
    m_groupedModel->setReadOnly(closed);
    m_singleModel->setReadOnly(closed);
    std::vector<SelectField::Option> views{{QStringLiteral("Note du trimestre"), kTermGradesValue}};
    for (const Assessment& assessment : m_sheet.assessments())
        views.emplace_back(assessment.title, QString::number(assessment.id));
    // Read after build, which may have left an assessment that is gone. Any value other than
    // kTermGrades is an index into the new assessments().
    const int view = m_sheet.view();
    m_assessmentSelect->setOptions(views, view == GradeSheet::kTermGrades
                                              ? kTermGradesValue
                                              : QString::number(m_sheet.assessments()[static_cast<size_t>(view)].id));
    m_assessmentSelect->setVisible(!m_sheet.assessments().empty());
    // The dialog can stay open across a reload, so it is given the new list and the state of the
    // year here.
    if (m_dialog) {
        m_dialog->setAssessments(m_sheet.assessments());
        m_dialog->setReadOnly(closed);
    }
    showGrids(sameSheet);
    showColumnWidths();
}

// An assessment gives each subject two columns, its input and the computed grade, where the term
// grades have one. Three subjects give 176, 104, 176, 104, 176, 104. The pupil's grid gains a
// fifth column in the same case. This depends on the view, so it must run after each change of
// view or rebuild.
void GradesPage::showColumnWidths()
{
    if (m_sheet.view() == GradeSheet::kTermGrades) {
        m_grouped->setColumnWidths({kSubjectColumn});
        m_single->setColumnWidths({260, 90, 180, 320}, true);
        return;
    }
    // Built for every subject of the sheet, even those the search hides: the pairs are all alike,
    // so it does not matter which ones are missing.
    std::vector<int> widths;
    for (size_t i = 0; i < m_sheet.subjects().size(); ++i)
        widths.insert(widths.end(), {kSubjectColumn, kComputedColumn});
    // With no subject the list would be empty, so a single width is passed instead.
    m_grouped->setColumnWidths(widths.empty() ? std::vector<int>{kSubjectColumn} : widths);
    m_single->setColumnWidths({260, 90, 180, 320, 120}, true);
}

// Changes the layer that both grids show and keeps the keyboard on the same cell. The place is
// remembered as pupil and subject rather than as row and column in the grouped grid, because the
// columns differ between the term grades and an assessment.
void GradesPage::chooseView(int view)
{
    // Must come before setView: the sheet's setters write to the layer in view, so an edit ended
    // later would land in the new layer.
    m_grouped->finishEditing();
    m_single->finishEditing();
    EntryGrid* grid = m_mode == Mode::Grouped ? m_grouped : m_single;
    const bool focused = grid->hasFocus();
    const QModelIndex current = grid->currentIndex();
    const int input = current.isValid() ? grid->currentInput() : 0;
    // Both stay at -1 when no cell is current.
    int student = -1;
    int subject = -1;
    if (current.isValid() && m_mode == Mode::Grouped) {
        student = m_groupedModel->studentAt(current.row());
        subject = m_groupedModel->subjectAt(current.column());
    } else if (current.isValid()) {
        subject = m_singleModel->subjectAt(current.row());
    }
    m_sheet.setView(view);
    // Read back rather than taken from the argument: setView turns an index out of range into the
    // term grades, and the value is used below to index assessments().
    const int shown = m_sheet.view();
    m_assessmentSelect->setValue(shown == GradeSheet::kTermGrades
                                     ? kTermGradesValue
                                     : QString::number(m_sheet.assessments()[static_cast<size_t>(shown)].id));
    showGrids(true);
    showColumnWidths();
    // The same pupil and subject under the keyboard, in the new layer.
    QModelIndex same;
    // Going by the widths in showColumnWidths, the third subject is at place 2 for the term grades
    // and at place 4 for an assessment, hence the new lookup. A negative column skips the loop and
    // leaves the index invalid.
    if (m_mode == Mode::Grouped) {
        const int column = m_groupedModel->inputColumnOf(subject);
        for (int row = 0; row < m_groupedModel->rowCount() && column >= 0; ++row) {
            if (m_groupedModel->studentAt(row) == student)
                same = m_groupedModel->index(row, column);
        }
    } else if (current.isValid() && current.row() < m_singleModel->rowCount()) {
        // Rows are subjects here and do not move with the layer. Any column but the observation
        // leads to the grade, which also covers the fifth column, absent from the term grades.
        same = m_singleModel->index(current.row(), current.column() == StudentGradeModel::Observation
                                                       ? StudentGradeModel::Observation
                                                       : StudentGradeModel::Grade);
    }
    if (same.isValid())
        grid->setCurrentInput(same, input);
    // The grid takes the focus only if it had it before, so choosing an assessment in the select
    // leaves the keyboard there.
    if (focused)
        grid->setFocus(Qt::OtherFocusReason);
}

// Moves to the next or previous layer and wraps round at both ends. Without assessments the term
// grades are the sole layer and nothing happens.
void GradesPage::stepView(int step)
{
    const int views = static_cast<int>(m_sheet.assessments().size()) + 1;
    if (views < 2)
        return;
    // Position 0 is the term grades, then each assessment.
    const int position = m_sheet.view() + 1;
    // With three assessments there are 4 views. Forward from the last one: (3 + 1 + 4) % 4 - 1 =
    // -1, the term grades. Back from the term grades: (0 - 1 + 4) % 4 - 1 = 2, the last
    // assessment. Adding views keeps the left side from going negative, as % in C++ keeps the
    // sign.
    chooseView((position + step + views) % views - 1);
}

// At most one dialog exists: a second call brings the open one to the front. Its signals do not
// touch the sheet; each becomes a request, and the new list reaches the dialog through rebuild.
void GradesPage::openAssessments()
{
    if (m_dialog) {
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }
    m_dialog = new AssessmentsDialog(this);
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog->setAssessments(m_sheet.assessments());
    m_dialog->setReadOnly(isYearClosed(host().state()));
    // The dialog deletes itself when closed, so the pointer is cleared here; rebuild,
    // removeAssessment and this method all test it.
    connect(m_dialog, &QObject::destroyed, this, [this] { m_dialog = nullptr; });
    connect(m_dialog, &AssessmentsDialog::addRequested, this, [this](const QString& title, double weight) {
        changeAssessments({"/assessments", "POST", Json{{"title", title.toStdString()}, {"weight", weight}}},
                          QStringLiteral("Évaluation « %1 » ajoutée.").arg(title));
    });
    connect(m_dialog, &AssessmentsDialog::updateRequested, this,
            [this](std::int64_t id, const QString& title, double weight) {
                changeAssessments({"/assessments/" + std::to_string(id), "PUT",
                                   Json{{"title", title.toStdString()}, {"weight", weight}}},
                                  QStringLiteral("Évaluation « %1 » modifiée.").arg(title));
            });
    connect(m_dialog, &AssessmentsDialog::orderRequested, this, [this](const std::vector<std::int64_t>& ids) {
        changeAssessments({"/assessments/order", "POST", Json{{"ids", ids}}},
                          QStringLiteral("Ordre des évaluations enregistré."));
    });
    connect(m_dialog, &AssessmentsDialog::removeRequested, this, &GradesPage::removeAssessment);
    m_dialog->open();
}

// Common way out for adding, editing, ordering and removing. A closed year stops it before
// anything is sent. The callback sets m_keepEdits, which makes the next rebuild carry over every
// edit instead of dropping them.
void GradesPage::changeAssessments(actions::ActionRequest request, const QString& success)
{
    if (refuseInClosedYear(Change::Edit))
        return;
    submitChange(std::move(request), success, [this] { m_keepEdits = true; });
}

void GradesPage::removeAssessment(std::int64_t id)
{
    QString title;
    for (const Assessment& assessment : m_sheet.assessments()) {
        if (assessment.id == id)
            title = assessment.title;
    }
    // Counted in the window state, not in the sheet, which holds one class and one term only.
    const int marks = marksOfAssessment(host().state(), id);
    Json body = Json::object();
    if (marks > 0) {
        const QString question = marks == 1
                                     ? QStringLiteral("Supprimer « %1 » et sa note ?").arg(title)
                                     : QStringLiteral("Supprimer « %1 » et ses %2 notes ?").arg(title).arg(marks);
        // The question belongs to the dialog while it is open, and to the page otherwise.
        QWidget* parent = m_dialog ? static_cast<QWidget*>(m_dialog) : this;
        if (!host().dialogs().confirm(parent, question,
                                      QStringLiteral("Ses notes, dans toutes les classes et tous les trimestres, "
                                                     "seront supprimées avec elle.")))
            return;
        // Sent only once the user has agreed; an assessment without marks goes with an empty body
        // and no question.
        body["confirm"] = true;
    }
    changeAssessments({"/assessments/" + std::to_string(id), "DELETE", std::move(body)},
                      QStringLiteral("Évaluation « %1 » supprimée.").arg(title));
}

// Applies the search, the chosen pupil and the mode to both grids. It reads m_searchText,
// m_student and m_mode, so callers set these first. The lists passed on hold indexes into the
// sheet, not keys, and either may be empty.
void GradesPage::showGrids(bool sameSheet)
{
    // Both sides are put in lower case, so case is ignored, but accents still count: "eleve" does
    // not find "élève".
    const QString search = m_searchText.toLower();
    std::vector<int> students;
    std::vector<int> subjects;
    for (size_t i = 0; i < m_sheet.students().size(); ++i) {
        const RosterStudent& student = m_sheet.students()[i];
        if (search.isEmpty() || student.name.toLower().contains(search) || student.matricule.toLower().contains(search))
            students.push_back(static_cast<int>(i));
    }
    // Text found in the name of the chosen term keeps every subject, as an empty search does.
    const bool everySubject = search.isEmpty() || chosenPeriod().toLower().contains(search);
    for (size_t i = 0; i < m_sheet.subjects().size(); ++i) {
        if (everySubject || m_sheet.subjects()[i].name.toLower().contains(search))
            subjects.push_back(static_cast<int>(i));
    }
    // The chosen pupil is looked up in the whole sheet, so a search that leaves this pupil out of
    // the grouped grid does not empty the individual one.
    int studentIndex = -1;
    for (size_t i = 0; i < m_sheet.students().size(); ++i) {
        if (m_student == m_sheet.students()[i].key)
            studentIndex = static_cast<int>(i);
    }
    // The subjects are copied here and moved on the next line; moving them first would leave
    // nothing for the second model.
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
    // Set before showGrids, which reads it to decide which grid and whether the pupil panel are
    // visible. Both models are refilled whatever the mode.
    m_mode = mode;
    m_modeSwitch->setCurrent(mode == Mode::Grouped ? 0 : 1);
    showGrids(true);
}

void GradesPage::focusSearch()
{
    m_search->input()->setFocus(Qt::ShortcutFocusReason);
    // Selecting the old text lets the next key typed replace it.
    m_search->input()->selectAll();
}

// Starts from the target that EntryPage makes and adapts it to the grid. The pupil's grid keeps
// the rows and names them after their subjects; the grouped grid gets new lists that cover the
// whole sheet.
PasteTarget GradesPage::pasteTarget(const EntryGrid& grid) const
{
    PasteTarget target = EntryPage::pasteTarget(grid);
    if (&grid == m_single) {
        // Its rows are subjects: a block goes there line by line.
        target.identities = false;
        // Named here rather than read from the first row, whose grade may
        // be computed and take nothing.
        target.columns = {{QStringLiteral("Note"), StudentGradeModel::Grade},
                          {QStringLiteral("Observation"), StudentGradeModel::Observation}};
        for (PasteRow& row : target.rows)
            row.name = m_singleModel->index(row.row, StudentGradeModel::Subject).data().toString();
        return target;
    }
    // Every pupil and subject of the sheet, so that one the search hides is
    // said to be hidden rather than unknown.
    std::vector<int> rowOf(m_sheet.students().size(), -1);
    // A value of -1 marks a pupil without a visible row. With four pupils of whom those at indexes
    // 1 and 3 are shown, rowOf becomes -1, 0, -1, 1.
    std::vector<int> columnOf(m_sheet.subjects().size(), -1);
    for (int r = 0; r < m_groupedModel->rowCount(); ++r)
        rowOf[static_cast<size_t>(m_groupedModel->studentAt(r))] = r;
    for (size_t s = 0; s < columnOf.size(); ++s)
        columnOf[s] = m_groupedModel->inputColumnOf(static_cast<int>(s));
    // The lists are replaced with one entry per pupil and subject of the sheet, in its order, each
    // with its place in the grid.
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

// Turns the cells in scope into one request, or two when both grades and marks are to be sent.
// With nothing to send, the grades request remains with an empty list.
EntryPage::SaveRequest GradesPage::saveRequest(const Json& classId)
{
    // "Individuel" sends the chosen pupil's cells only: none while no pupil
    // of the class is chosen.
    const std::optional<long long> only = m_mode == Mode::Grouped ? std::nullopt : m_student;
    // An empty id means the whole class to items and markItems. Without this test, "Individuel"
    // with no pupil chosen would send every pupil's cells.
    const bool none = m_mode == Mode::Individual && !m_student;
    Json items = none ? Json::array() : m_sheet.items(classId, only);
    Json marks = none ? Json::array() : m_sheet.markItems(classId, only);
    // Taken before the arrays are moved into the requests. With 30 grades and 5 marks the message
    // says 35.
    const auto count = static_cast<int>(items.size() + marks.size());
    SaveRequest sent{{"/grades/bulk", "POST", Json{{"items", std::move(items)}}},
                     QStringLiteral("%1 note(s) enregistrée(s).").arg(count)};
    // Marks first: the file computes the term grades from them, and the
    // grades sent after them are only those that are not computed.
    if (!marks.empty()) {
        actions::ActionRequest markRequest{"/marks/bulk", "POST", Json{{"items", std::move(marks)}}};
        // With marks alone, their request takes the place of the empty grades request; otherwise
        // it goes into before.
        if (sent.request.body["items"].empty())
            sent.request = std::move(markRequest);
        else
            sent.before.push_back(std::move(markRequest));
    }
    return sent;
}

// Judges the same scope as saveRequest, so in "Individuel" a wrong value typed for another pupil
// does not hold up the save. With no pupil chosen nothing would be sent, so there is no obstacle.
EntryPage::SaveObstacles GradesPage::obstaclesToSave()
{
    if (m_mode == Mode::Individual && !m_student)
        return {};
    const GradeSheet::SaveCheck check =
        m_sheet.checkSave(m_mode == Mode::Individual ? m_student : std::optional<long long>());
    SaveObstacles obstacles;
    for (const GradeSheet::Refusal& refusal : check.refused) {
        QString subject = m_sheet.subjects()[static_cast<size_t>(refusal.subject)].name;
        if (refusal.view != GradeSheet::kTermGrades)
            subject += QStringLiteral(" (%1)").arg(m_sheet.assessments()[static_cast<size_t>(refusal.view)].title);
        // The three texts are filled in by a single arg call: chained calls would treat a "%2"
        // inside a name as a place to fill.
        obstacles.refused.push_back(
            QStringLiteral("%1, %2 : « %3 » n'est pas une note.")
                .arg(m_sheet.students()[static_cast<size_t>(refusal.student)].name, subject, refusal.text));
    }
    if (!check.refused.empty()) {
        // Copied into the callback, since check is gone by the time it runs.
        const GradeSheet::Refusal first = check.refused.front();
        obstacles.showFirstRefused = [this, first] { showGradeCell(first.view, first.student, first.subject); };
    }
    // Values above the maximum lead to a question, not a refusal. With a maximum of 20 and one
    // typed 25, it reads "1 note dépasse 20".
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

// Brings a cell given by its indexes in the sheet under the keyboard, changing the layer first if
// needed. The refused grades reported by obstaclesToSave are shown this way.
void GradesPage::showGradeCell(int view, int student, int subject)
{
    if (view != m_sheet.view())
        chooseView(view);
    EntryGrid* grid = m_mode == Mode::Grouped ? m_grouped : m_single;
    // Called a second time once the search is cleared, since rows and columns then change. The
    // pupil is not looked up in the individual grid, which shows the chosen pupil alone.
    auto find = [&]() -> QModelIndex {
        if (m_mode == Mode::Grouped) {
            const int column = m_groupedModel->inputColumnOf(subject);
            for (int row = 0; row < m_groupedModel->rowCount() && column >= 0; ++row) {
                if (m_groupedModel->studentAt(row) == student)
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
        // Cleared here and the grids filled again at once, so the second lookup does not depend on
        // the field reporting its change.
        m_searchText.clear();
        showGrids(true);
        index = find();
    }
    // The cell is not in the grid even without a search, so the focus and the current cell stay as
    // they are.
    if (!index.isValid())
        return;
    grid->setFocus(Qt::OtherFocusReason);
    grid->setCurrentInput(index, 0);
    grid->scrollTo(index);
}

}  // namespace kerovane::ui

/*
 * Drives the grades page in a real window and checks what its grids show, which requests it sends
 * and, in places, what the database holds afterwards. A test builds a FrameFixture, fills it with
 * a small school, reloads it and opens the page; most do so through open(). The ids kept in School
 * let the helpers write mark items from readable names and turn sent items back into readable
 * lines. Some edits go through the keyboard or the clipboard and others straight into the model,
 * but the save is started with Ctrl+S on a grid.
 */
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "ui/frame/app_frame.h"
#include "ui/pages/grades/assessments_dialog.h"
#include "ui/pages/grades/grades_page.h"
#include "ui/pages/grades/grouped_grade_model.h"
#include "ui/pages/grades/student_grade_model.h"
#include "ui/support/frame_fixture.h"
#include "ui/support/waits.h"
#include "ui/widgets/entry_grid.h"
#include "ui/widgets/select_field.h"
#include "ui/widgets/text_field.h"
#include "ui/widgets/two_way_switch.h"

using namespace kerovane;
using namespace kerovane::test;

namespace {

// One class of three pupils (in pupil order ANDRY 204, RABE 012, RAKOTO 001)
// and two subjects (FRANCAIS coefficient 3, MATHS 2), in a new file: its
// year has "DS 1" ×1, "DS 2" ×1 and "Examen" ×2.
struct School {
    // The ids stay Json, as the answers gave them, so they can go into request bodies and be
    // compared with sent items without conversion.
    Json classId;
    std::map<std::string, Json> student;  // by matricule
    std::map<std::string, Json> subject;  // by name
    std::map<std::string, Json> assessment;  // by title
};

School makeSchool(FrameFixture& fixture)
{
    School school;
    school.classId = fixture.request("/classes", "POST", {{"name", "6ème A"}, {"sort_order", 1}})["id"];
    // Last name, first name, matricule. The pupils are created in another order than the page's,
    // so a test that mixed up the two orders would fail.
    const char* students[][3] = {{"RAKOTO", "Jean", "001"}, {"RABE", "Marie", "012"}, {"ANDRY", "Paul", "204"}};
    for (const auto& p : students) {
        school.student[p[2]] = fixture.request("/students", "POST",
                                               {{"last_name", p[0]},
                                                {"first_name", p[1]},
                                                {"matricule", p[2]},
                                                {"class_id", school.classId}})["id"];
    }
    // FRANCAIS gets sort order 1 and MATHS 2, the order in which the tests count subjects: 0 for
    // FRANCAIS, 1 for MATHS.
    int order = 1;
    for (const auto& [name, coefficient] : {std::pair{"FRANCAIS", 3}, std::pair{"MATHS", 2}}) {
        school.subject[name] = fixture.request("/subjects", "POST",
                                               {{"class_id", school.classId},
                                                {"name", name},
                                                {"coefficient", coefficient},
                                                {"sort_order", order++}})["id"];
    }
    // The assessments are looked up and not created here, because a new file already has them.
    for (const Json& row : fixture.sql("SELECT id, title FROM assessments ORDER BY sort_order"))
        school.assessment[row["title"].get<std::string>()] = row["id"];
    return school;
}

// Builds one item in the form "/marks/bulk" takes. The value is Json, so the caller decides its
// type.
Json mark(const School& school, const char* matricule, const char* subject, const char* assessment, Json value)
{
    return {{"student_id", school.student.at(matricule)},
            {"class_id", school.classId},
            {"subject_id", school.subject.at(subject)},
            {"period", "Trimestre 1"},
            {"assessment_id", school.assessment.at(assessment)},
            {"mark", std::move(value)},
            {"observation", ""}};
}

// The requests sent to `path`, in order.
std::vector<actions::ActionRequest> sentTo(const FrameFixture& fixture, const std::string& path)
{
    std::vector<actions::ActionRequest> found;
    // The whole path must match: "/assessments" finds an added assessment but neither
    // "/assessments/order" nor the removal of a single one.
    for (const actions::ActionRequest& request : fixture.sent())
        if (request.path == path)
            found.push_back(request);
    return found;
}

// Mark items, one line each: matricule, subject, assessment, mark as JSON.
QStringList markLines(const School& school, const Json& items)
{
    QStringList lines;
    // Looks an id up backwards. An unknown id becomes "?", so the comparison fails with a readable
    // line.
    const auto name = [](const std::map<std::string, Json>& ids, const Json& id) {
        for (const auto& [key, value] : ids)
            if (value == id)
                return QString::fromStdString(key);
        return QStringLiteral("?");
    };
    for (const Json& item : items) {
        // The mark is written as JSON, which keeps its type visible: the number 8.5 appears as
        // 8.5, while a string would appear in quotes.
        QString line = QStringLiteral("%1 %2 %3 %4")
                           .arg(name(school.student, item["student_id"]), name(school.subject, item["subject_id"]),
                                name(school.assessment, item["assessment_id"]), js(item["mark"]));
        // Class and term are the same in all expected items, so they are mentioned only when they
        // are wrong, and the extra words then make the comparison fail.
        if (item["class_id"] != school.classId || item["period"] != "Trimestre 1")
            line += QStringLiteral(" (wrong class or term)");
        lines << line;
    }
    return lines;
}

// Reads what an input holds, as typed. `input` picks one of the inputs of a cell that has more
// than one.
QString text(ui::EntryGrid* grid, int row, int column, int input = 0)
{
    return grid->entryModel()->inputText(grid->model()->index(row, column), input);
}

// Reads what the cell displays, which is the way to see computed values: those cells have no
// input.
QString shown(ui::EntryGrid* grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}

// Types a value into the input under the keyboard and Enter, as a person does.
void typeAndEnter(ui::EntryGrid* grid, const QString& value)
{
    for (const QChar c : value) {
        // The receiver is looked up again for each key, since a key sent to the grid may open an
        // editor that must get the next ones.
        QWidget* target = grid->openEditor() ? grid->openEditor() : static_cast<QWidget*>(grid);
        // toLatin1() gives 0 for a character outside Latin-1, so the values typed this way have to
        // stay within it.
        QTest::keyClick(target, c.toLatin1());
    }
    QTest::keyClick(grid->openEditor() ? grid->openEditor() : static_cast<QWidget*>(grid), Qt::Key_Return);
}

}  // namespace

class AssessmentMarksTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<FrameFixture> m_fixture;
    // A plain pointer that cleanup() does not touch; each test sets it again before using it.
    ui::GradesPage* m_page = nullptr;
    School m_school;

    // Sets up a fresh school with the given marks already stored and leaves the page open in an
    // active window.
    void open(const Json& storedMarks = Json::array())
    {
        m_fixture = std::make_unique<FrameFixture>();
        m_school = makeSchool(*m_fixture);
        // Without marks no request is made, so the default leaves the marks table as the new file
        // has it.
        if (!storedMarks.empty())
            m_fixture->request("/marks/bulk", "POST", {{"items", storedMarks}});
        // The records were made by direct requests and not through the page, so the reload comes
        // before the page is opened.
        m_fixture->reload();
        m_page = static_cast<ui::GradesPage*>(m_fixture->open(QStringLiteral("grades")));
        // A widget has the focus only in an active window, and the tests check hasFocus() and send
        // keys.
        m_page->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_page->window()));
    }
    ui::EntryGrid* grid() const { return m_page->groupedGrid(); }
    ui::GroupedGradeModel* model() const { return m_page->groupedModel(); }
    // Finds a pupil by the matricule on the second line of the row header, so tests need not count
    // rows. Gives -1 when no row has it.
    int rowOf(const char* matricule) const
    {
        for (int r = 0; r < model()->rowCount(); ++r)
            if (model()->headerData(r, Qt::Vertical, ui::EntryModel::kSecondLineRole).toString() ==
                QLatin1String(matricule))
                return r;
        return -1;
    }
    // With an assessment in view a computed column follows each subject's marks, so a subject's
    // number is not its column: MATHS, number 1, is no longer in column 1.
    int columnOf(int subject) const { return model()->inputColumnOf(subject); }
    // The label is found by its object name; renaming it would make findChild() return null.
    QString counter() const { return m_page->findChild<QLabel*>(QStringLiteral("unsavedCount"))->text(); }
    // Picks an entry by keyboard: Home, then Down until the title shows. The focus ends up on the
    // select, so a test that types next has to give it back to the grid.
    void chooseAssessment(const QString& title)
    {
        QComboBox* select = m_page->assessmentSelect()->input();
        select->setFocus();
        QTest::keyClick(select, Qt::Key_Home);
        // The second condition ends the loop on the last entry, so a missing title fails in the
        // comparison below instead of looping for ever.
        while (select->currentText() != title && select->currentIndex() + 1 < select->count())
            QTest::keyClick(select, Qt::Key_Down);
        QCOMPARE(select->currentText(), title);
    }

private slots:
    // Qt Test calls this after each test function and each data row. The assignment in open()
    // builds the new fixture before it drops the old one, so without this reset two would exist at
    // once.
    void cleanup() { m_fixture.reset(); }

    // A file upgraded from before assessments has none: no "Évaluation"
    // select, one column per subject, and a save sends grades only.
    void aYearWithoutAssessmentsKeepsTheGradePageOfBefore()
    {
        // These are the steps of open(), written out because the assessments must be gone before
        // the reload and before the page is opened.
        m_fixture = std::make_unique<FrameFixture>();
        m_school = makeSchool(*m_fixture);
        for (const auto& [title, id] : m_school.assessment)
            m_fixture->request("/assessments/" + std::to_string(id.get<long long>()), "DELETE", {{"confirm", true}});
        m_fixture->reload();
        m_page = static_cast<ui::GradesPage*>(m_fixture->open(QStringLiteral("grades")));
        QVERIFY(!m_page->assessmentSelect()->isVisible());
        // One column for each of the two subjects: without assessments there are no computed
        // columns between them.
        QCOMPARE(model()->columnCount(), 2);
        QCOMPARE(model()->inputCount(model()->index(0, 1)), 2);
        grid()->setFocus();
        grid()->setCurrentInput(model()->index(0, 0), 0);
        typeAndEnter(grid(), QStringLiteral("12"));
        // Ctrl+PgDown has no assessment to go to: the grid stays as it is.
        QTest::keyClick(grid(), Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(model()->columnCount(), 2);
        QTest::keyClick(grid(), Qt::Key_S, Qt::ControlModifier);
        m_fixture->settle();
        // The 12 goes out as a term grade in a single request, and no request for marks goes with
        // it, not even an empty one.
        QCOMPARE(sentTo(*m_fixture, "/marks/bulk").size(), size_t(0));
        QCOMPARE(sentTo(*m_fixture, "/grades/bulk").size(), size_t(1));
    }

    // A secretary types a whole DS 1 column by the keyboard alone: Ctrl+PgDown
    // to DS 1, a mark and Enter per pupil, Ctrl+S.
    void aWholeAssessmentTypedByKeyboardIsSavedAsItsMarks()
    {
        open();
        QVERIFY(m_page->assessmentSelect()->isVisible());
        // The first entry of the select is the term grade and not an assessment, so one
        // Ctrl+PgDown from here leads to DS 1.
        QCOMPARE(m_page->assessmentSelect()->input()->currentText(), QStringLiteral("Note du trimestre"));
        grid()->setFocus();
        grid()->setCurrentInput(model()->index(0, 0), 0);
        QTest::keyClick(grid(), Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(m_page->assessmentSelect()->input()->currentText(), QStringLiteral("DS 1"));
        // The switch must keep the keyboard in the grid and the cursor on the same pupil and
        // subject, or the next typed mark would go astray.
        QVERIFY(grid()->hasFocus());
        QCOMPARE(grid()->currentIndex(), model()->index(0, columnOf(0)));
        // Enter moves down to the next pupil, so the values go to ANDRY, RABE and RAKOTO in turn.
        for (const char* value : {"12", "8,5", "15"})
            typeAndEnter(grid(), QString::fromLatin1(value));
        // The typed values stay in DS 1: the term grades and DS 2 are untouched.
        QCOMPARE(text(grid(), 1, columnOf(0)), QStringLiteral("8,5"));
        QCOMPARE(counter(), QStringLiteral("3 modification(s) non enregistrée(s)"));
        QTest::keyClick(grid(), Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(m_page->assessmentSelect()->input()->currentText(), QStringLiteral("DS 2"));
        // DS 2 shows an empty input in the cell where DS 1 holds 8,5: unsaved values belong to
        // their assessment, not to the cell's position.
        QCOMPARE(text(grid(), 1, columnOf(0)), QString());

        // The save is made with DS 2 in view and must still send the marks typed in DS 1.
        QTest::keyClick(grid(), Qt::Key_S, Qt::ControlModifier);
        m_fixture->settle();
        const auto marks = sentTo(*m_fixture, "/marks/bulk");
        QCOMPARE(marks.size(), size_t(1));
        // The comma typed in 8,5 becomes a JSON number with a point, and the items follow the rows
        // of the grid.
        QCOMPARE(markLines(m_school, marks[0].body["items"]),
                 QStringList({"204 FRANCAIS DS 1 12", "012 FRANCAIS DS 1 8.5", "001 FRANCAIS DS 1 15"}));
        // Nothing was typed in the term grades: no grade is sent.
        QCOMPARE(sentTo(*m_fixture, "/grades/bulk").size(), size_t(0));
        // The counter may change only a moment after the save, hence the wait instead of a plain
        // comparison.
        KEROVANE_WAIT_COMPARE(counter(), QStringLiteral("Tout est enregistré"));
    }

    // A block copied from a spreadsheet lands on the marks of the assessment
    // in view, by pupil and subject, never on the computed columns; Ctrl+Z
    // takes it back whole.
    void aBlockPastedIntoAnAssessmentGoesToItsMarks()
    {
        open();
        chooseAssessment(QStringLiteral("DS 1"));
        grid()->setFocus();
        grid()->setCurrentInput(model()->index(0, 0), 0);
        // The pupils come in another order than the grid's and RABE is absent, so going by
        // position would put RAKOTO's marks on ANDRY's row.
        QApplication::clipboard()->setText(QStringLiteral("Nom\tFRANCAIS\tMATHS\n"
                                                          "RAKOTO Jean\t14\t9,5\n"
                                                          "ANDRY Paul\t11\tabs\n"));
        QTest::keySequence(grid(), QKeySequence::Paste);
        const int rakoto = rowOf("001");
        const int andry = rowOf("204");
        QCOMPARE(text(grid(), rakoto, columnOf(0)), QStringLiteral("14"));
        QCOMPARE(text(grid(), rakoto, columnOf(1)), QStringLiteral("9,5"));
        // A value that is not a number is kept as pasted and marked with a problem, so the user
        // can see it and correct it.
        QCOMPARE(text(grid(), andry, columnOf(1)), QStringLiteral("abs"));
        QVERIFY(!model()->problem(model()->index(andry, columnOf(1)), 0).isEmpty());
        // The only mark in MATHS gives a mean equal to itself, shown with a point where the input
        // keeps the typed comma.
        QCOMPARE(shown(grid(), rakoto, columnOf(1) + 1), QStringLiteral("9.5"));
        // Not a number: refused whole, named with its assessment, nothing sent.
        QTest::keyClick(grid(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(m_fixture->dialogs().alerts.size(), 1);
        QVERIFY2(m_fixture->dialogs().alerts[0].contains(QStringLiteral("ANDRY Paul, MATHS (DS 1) : « abs »")),
                 qPrintable(m_fixture->dialogs().alerts[0]));
        // The three valid marks are held back together with the bad one, and all four cells, two
        // pupils by two subjects, stay unsaved.
        QCOMPARE(sentTo(*m_fixture, "/marks/bulk").size(), size_t(0));
        QCOMPARE(counter(), QStringLiteral("4 modification(s) non enregistrée(s)"));
        // The paste is one step of the history: a single undo empties all four cells and the
        // counter says that nothing is left to save.
        QTest::keySequence(grid(), QKeySequence::Undo);
        QCOMPARE(text(grid(), rakoto, columnOf(0)), QString());
        QCOMPARE(counter(), QStringLiteral("Tout est enregistré"));
    }

    // The term grade of a subject with marks is their weighted mean, shown
    // beside the marks as they are typed and only shown in the term grades;
    // a save sends the marks, then the grades typed elsewhere, never that one.
    void theComputedTermGradeIsShownAndNeverTyped()
    {
        open(Json::array({mark(m_school, "001", "FRANCAIS", "DS 1", 10), mark(m_school, "001", "FRANCAIS", "DS 2", 14),
                          mark(m_school, "001", "FRANCAIS", "Examen", 16)}));
        const int rakoto = rowOf("001");
        QCOMPARE(shown(grid(), rakoto, 0), QStringLiteral("14 (calculée)"));  // (10 + 14 + 2×16) / 4
        // A computed cell has no input, and the model also refuses a value set directly, so the
        // mean cannot be overwritten by either way.
        QCOMPARE(model()->inputCount(model()->index(rakoto, 0)), 0);
        QVERIFY(!model()->setInputText(model()->index(rakoto, 0), 0, QStringLiteral("3")));
        QCOMPARE(model()->inputCount(model()->index(rakoto, 1)), 2);  // MATHS has no mark

        chooseAssessment(QStringLiteral("DS 1"));
        // Column 1 was MATHS in the term grades; with DS 1 in view it is the mean of FRANCAIS, and
        // its cells take no input.
        QCOMPARE(model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Moyenne"));
        QCOMPARE(shown(grid(), rakoto, 1), QStringLiteral("14"));
        QCOMPARE(model()->inputCount(model()->index(rakoto, 1)), 0);
        QVERIFY(model()->setInputText(model()->index(rakoto, 0), 0, QStringLiteral("18")));
        QCOMPARE(shown(grid(), rakoto, 1), QStringLiteral("16"));  // (18 + 14 + 32) / 4, before any save

        chooseAssessment(QStringLiteral("Note du trimestre"));
        // The term grade view counts the unsaved 18 as well, so both views show the same mean
        // before the save.
        QCOMPARE(shown(grid(), rakoto, 0), QStringLiteral("16 (calculée)"));
        // Back in the term grades, column 1 is MATHS again, which still takes a typed grade
        // because it has no marks.
        QVERIFY(model()->setInputText(model()->index(rakoto, 1), 0, QStringLiteral("11")));
        QTest::keyClick(grid(), Qt::Key_S, Qt::ControlModifier);
        m_fixture->settle();
        // Only the two kinds of save are kept, so other requests do not disturb the order. The
        // expected list has no entry for the post that open() made to store the first marks.
        std::vector<std::string> order;
        for (const actions::ActionRequest& request : m_fixture->sent())
            if (request.path == "/marks/bulk" || request.path == "/grades/bulk")
                order.push_back(request.path);
        QCOMPARE(order, (std::vector<std::string>{"/marks/bulk", "/grades/bulk"}));
        // The stored marks of DS 2 and Examen did not change and are not sent again.
        QCOMPARE(markLines(m_school, sentTo(*m_fixture, "/marks/bulk")[0].body["items"]),
                 QStringList({"001 FRANCAIS DS 1 18"}));
        const Json grades = sentTo(*m_fixture, "/grades/bulk")[0].body["items"];
        // Only the typed MATHS grade goes out. The computed grade of FRANCAIS is left out although
        // its value has changed too.
        QCOMPARE(grades.size(), size_t(1));
        QCOMPARE(js(grades[0]["subject_id"]), js(m_school.subject["MATHS"]));
        KEROVANE_WAIT_COMPARE(shown(grid(), rakoto, 0), QStringLiteral("16 (calculée)"));
        // The computed grade is in the grades table although no request carried it: storing the
        // marks is enough to bring it there.
        QCOMPARE(m_fixture
                     ->sql("SELECT grade FROM grades WHERE subject_id=?",
                           Json::array({m_school.subject["FRANCAIS"]}))[0]["grade"]
                     .get<double>(),
                 16.0);
    }

    // "Individuel" shows the chosen pupil's marks of the assessment in view
    // with the term grade they give, and saves that pupil's marks only.
    void aPupilsMarksAreTypedInIndividualMode()
    {
        open(Json::array(
            {mark(m_school, "001", "FRANCAIS", "DS 1", 10), mark(m_school, "001", "FRANCAIS", "Examen", 16)}));
        // Leaves an unsaved term grade for another pupil in the class grid before the switch; it
        // must not turn up among the marks sent below.
        QVERIFY(model()->setInputText(model()->index(rowOf("204"), 0), 0, QStringLiteral("9")));
        click(m_page->findChild<ui::TwoWaySwitch*>(QStringLiteral("gradeMode"))->half(1));
        QComboBox* pupil = m_page->findChild<ui::SelectField*>(QStringLiteral("gradePupil"))->input();
        pupil->setCurrentIndex(pupil->findText(QStringLiteral("RAKOTO Jean")));
        chooseAssessment(QStringLiteral("DS 2"));
        ui::StudentGradeModel* single = m_page->studentModel();
        QCOMPARE(single->headerData(ui::StudentGradeModel::Computed, Qt::Horizontal).toString(),
                 QStringLiteral("Moyenne"));
        // Subjects are rows in this model, in their sort order, so row 0 is FRANCAIS.
        const QModelIndex francais = single->index(0, ui::StudentGradeModel::Grade);
        // The mean covers only the assessments that have a mark: (10 + 2×16) / 3 = 14, with
        // nothing counted for the empty DS 2.
        QCOMPARE(single->index(0, ui::StudentGradeModel::Computed).data().toString(), QStringLiteral("14"));
        QVERIFY(single->setInputText(francais, 0, QStringLiteral("12")));
        // The typed mark adds its own weight to the divisor: (10 + 12 + 2×16) / 4 = 13.5.
        QCOMPARE(single->index(0, ui::StudentGradeModel::Computed).data().toString(), QStringLiteral("13.5"));
        // Individual mode has its own grid, so the shortcut goes to that one and not to the class
        // grid.
        QTest::keyClick(m_page->studentGrid(), Qt::Key_S, Qt::ControlModifier);
        m_fixture->settle();
        QCOMPARE(markLines(m_school, sentTo(*m_fixture, "/marks/bulk").at(0).body["items"]),
                 QStringList({"001 FRANCAIS DS 2 12"}));
    }

    // Removing an assessment that holds marks says how many go and removes
    // nothing unless the answer is yes.
    void removingAnAssessmentWithMarksAsksFirst_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("kept") << false;
        QTest::newRow("removed") << true;
    }
    void removingAnAssessmentWithMarksAsksFirst()
    {
        QFETCH(bool, answer);
        // The two marks belong to different pupils and subjects, so the number in the question
        // must cover the whole assessment.
        open(Json::array({mark(m_school, "001", "FRANCAIS", "DS 2", 12), mark(m_school, "204", "MATHS", "DS 2", 7)}));
        click(m_page->assessmentsButton());
        ui::AssessmentsDialog* dialog = m_page->assessmentsDialog();
        QVERIFY(dialog);
        // The dialog lists the three assessments only; the select on the page has a fourth entry
        // for the term grade. Row 1 is DS 2.
        QCOMPARE(dialog->list()->count(), 3);
        dialog->list()->setCurrentRow(1);
        // The answer is queued before the click, because the question is asked while the click is
        // handled.
        m_fixture->dialogs().confirmAnswers.enqueue(answer);
        click(dialog->removeButton());
        m_fixture->settle();
        QCOMPARE(m_fixture->dialogs().questions, QStringList({"Supprimer « DS 2 » et ses 2 notes ?"}));
        const auto deletes =
            sentTo(*m_fixture, "/assessments/" + std::to_string(m_school.assessment["DS 2"].get<long long>()));
        // A "no" sends no request at all; the question itself is expected in both cases.
        QCOMPARE(deletes.size(), size_t(answer ? 1 : 0));
        if (answer) {
            QCOMPARE(deletes[0].method, std::string("DELETE"));
            // The request says that the removal is confirmed, and it goes out only after a "yes".
            QCOMPARE(js(deletes[0].body), QStringLiteral(R"({"confirm":true})"));
            KEROVANE_WAIT_COMPARE(dialog->list()->count(), 2);
        }
        // Removing the assessment takes its marks along, 2 down to 0, while a refusal leaves both
        // in place.
        QCOMPARE(js(m_fixture->sql("SELECT COUNT(*) AS n FROM marks")[0]["n"]), js(answer ? 0 : 2));
        QCOMPARE(m_page->assessmentSelect()->count(), answer ? 3 : 4);
    }

    // The list is edited in its dialog: a weight of 0 is said there and
    // sends nothing; adding and moving are sent, and what was
    // typed in the grid outlives the reload that follows.
    void theAssessmentsDialogAddsAndMoves()
    {
        open();
        chooseAssessment(QStringLiteral("DS 1"));
        // An unsaved mark is left in the grid on purpose: both changes made in the dialog must
        // leave it there.
        QVERIFY(model()->setInputText(model()->index(0, 0), 0, QStringLiteral("13")));
        click(m_page->assessmentsButton());
        ui::AssessmentsDialog* dialog = m_page->assessmentsDialog();
        retype(dialog->titleField(), QStringLiteral("DS 3"));
        retype(dialog->weightField(), QStringLiteral("0"));
        click(dialog->addButton());
        QVERIFY(dialog->problemLabel()->isVisible());
        QCOMPARE(sentTo(*m_fixture, "/assessments").size(), size_t(0));
        // Only the weight is typed again. The refused attempt must have left the title in its
        // field, since the request below still carries "DS 3".
        retype(dialog->weightField(), QStringLiteral("0,5"));
        click(dialog->addButton());
        m_fixture->settle();
        QCOMPARE(js(sentTo(*m_fixture, "/assessments").at(0).body), QStringLiteral(R"({"title":"DS 3","weight":0.5})"));
        KEROVANE_WAIT_COMPARE(dialog->list()->count(), 4);
        // The weight is typed and shown with a comma but sent as the number 0.5. The new
        // assessment comes last in the list.
        QCOMPARE(dialog->list()->item(3)->text(), QStringLiteral("DS 3 — coefficient 0,5"));

        // Moves DS 1 one place down, so it changes places with DS 2.
        dialog->list()->setCurrentRow(0);
        click(dialog->downButton());
        m_fixture->settle();
        const Json ids = sentTo(*m_fixture, "/assessments/order").at(0).body["ids"];
        // The request carries the whole new order and not just the move. DS 3 was added after the
        // ids in m_school were collected, so its id is taken from the list itself.
        QCOMPARE(js(ids), js(Json::array({m_school.assessment["DS 2"], m_school.assessment["DS 1"],
                                          m_school.assessment["Examen"], ids[3]})));
        // Entry 0 of the select is the term grade, so the first assessment is entry 1.
        KEROVANE_WAIT_COMPARE(m_page->assessmentSelect()->input()->itemText(1), QStringLiteral("DS 2"));
        // DS 1 stays in view although it is now the second assessment: the choice follows the
        // assessment and not its place in the list.
        QCOMPARE(m_page->assessmentSelect()->input()->currentText(), QStringLiteral("DS 1"));
        QCOMPARE(text(grid(), 0, 0), QStringLiteral("13"));
        QCOMPARE(counter(), QStringLiteral("1 modification(s) non enregistrée(s)"));
    }
};

// With Qt Widgets this makes the QApplication that the windows and the clipboard need before the
// tests run.
QTEST_MAIN(AssessmentMarksTest)
#include "assessment_marks_test.moc"

/*
 * Drives the grades page through key presses, clicks and clipboard pastes, then checks it at three
 * levels: what the grids show, which requests a save sends and which rows the database holds. A
 * test first stores its data through the fixture, then reloads and opens the page, because the
 * page shows what the reload brought. Dialog answers are queued before the action that asks for
 * them, and a save counts as finished only after the fixture has settled. The fixture, the page
 * pointer and the ids of the created school are shared through members that are rebuilt for each
 * test. The free helpers turn grids and sent items into plain strings, so that expected results
 * can be written as lists.
 */
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

#include "shell/main_window.h"
#include "ui/frame/app_frame.h"
#include "ui/frame/top_bar.h"
#include "ui/pages/grades/grades_page.h"
#include "ui/pages/grades/grouped_grade_model.h"
#include "ui/pages/grades/student_grade_model.h"
#include "ui/support/frame_fixture.h"
#include "ui/widgets/entry_grid.h"
#include "ui/widgets/select_field.h"
#include "ui/widgets/text_field.h"
#include "ui/widgets/two_way_switch.h"

using namespace kerovane;
using namespace kerovane::test;

namespace {

// One class: three pupils (in pupil order ANDRY 204, RABE 012, RAKOTO 001)
// and three subjects (FRANCAIS coefficient 3, MATHS 2, SVT 1); a second
// class with a pupil and a subject of its own.
struct School {
    // Ids stay in the JSON form the server answered with, so they go back into requests and
    // compare with sent items without conversion.
    Json classId;
    Json otherClassId;
    // Holds the pupils of the first class only; the pupil of the second class has to be looked up
    // by SQL.
    std::map<std::string, Json> student;  // by matricule
    std::map<std::string, Json> subject;  // by name
};

// The two flags leave out the pupils or the subjects of the first class only. The second class
// gets one of each in every case, so a test with a flag off also shows that the page judges the
// chosen class and not the whole school. With a flag off the matching map stays empty.
School makeSchool(FrameFixture& fixture, bool withStudents = true, bool withSubjects = true)
{
    School school;
    school.classId = fixture.request("/classes", "POST", {{"name", "6ème A"}, {"sort_order", 1}})["id"];
    school.otherClassId = fixture.request("/classes", "POST", {{"name", "6ème B"}, {"sort_order", 2}})["id"];
    if (withStudents) {
        // Created in the reverse of the order the grid shows, so a grid that kept the order of
        // creation would fail the row checks.
        const char* students[][3] = {{"RAKOTO", "Jean", "001"}, {"RABE", "Marie", "012"}, {"ANDRY", "Paul", "204"}};
        for (const auto& p : students) {
            school.student[p[2]] = fixture.request("/students", "POST",
                                                   {{"last_name", p[0]},
                                                    {"first_name", p[1]},
                                                    {"matricule", p[2]},
                                                    {"class_id", school.classId}})["id"];
        }
    }
    fixture.request("/students", "POST",
                    {{"last_name", "ZAFY"},
                     {"first_name", "Luc"},
                     {"matricule", "999"},
                     {"class_id", school.otherClassId}});
    if (withSubjects) {
        const std::pair<const char*, int> subjects[] = {{"FRANCAIS", 3}, {"MATHS", 2}, {"SVT", 1}};
        // Subjects take positions 1, 2 and 3 in the order of the array. The tests address columns
        // by number and count on it: 0 is FRANCAIS, 1 is MATHS, 2 is SVT.
        int order = 1;
        for (const auto& [name, coefficient] : subjects) {
            school.subject[name] = fixture.request("/subjects", "POST",
                                                   {{"class_id", school.classId},
                                                    {"name", name},
                                                    {"coefficient", coefficient},
                                                    {"sort_order", order++}})["id"];
        }
    }
    // The same name as a subject of the first class, but a separate subject. Its id is not kept,
    // so school.subject["MATHS"] means the one of the first class.
    fixture.request("/subjects", "POST", {{"class_id", school.otherClassId}, {"name", "MATHS"}});
    return school;
}

// The value is JSON so that a caller can pass a number or nullptr, the latter for an observation
// without a grade. The lookups use at(), which throws on a matricule or subject that makeSchool
// did not create, instead of sending a null id.
Json grade(const School& school, const char* matricule, const char* subject, Json value, const char* observation,
           const char* period = "Trimestre 1")
{
    return {{"student_id", school.student.at(matricule)},
            {"class_id", school.classId},
            {"subject_id", school.subject.at(subject)},
            {"period", period},
            {"grade", std::move(value)},
            {"observation", observation}};
}

// The grade items of the last save, one line each: matricule, subject,
// grade as JSON, observation.
QStringList lastGradeItems(const FrameFixture& fixture, const School& school)
{
    // Walks back from the newest request, so grades stored while preparing the test or by an
    // earlier save are not mistaken for the last one.
    for (auto it = fixture.sent().rbegin(); it != fixture.sent().rend(); ++it) {
        if (it->path != "/grades/bulk")
            continue;
        QStringList lines;
        // The lines keep the order in which the items were sent, so comparing the whole list also
        // checks that order.
        for (const Json& item : it->body["items"]) {
            QString who, what;
            for (const auto& [matricule, id] : school.student)
                if (id == item["student_id"])
                    who = QString::fromStdString(matricule);
            for (const auto& [name, id] : school.subject)
                if (id == item["subject_id"])
                    what = QString::fromStdString(name);
            // A wrong or non-numeric class id is written into the line itself, which makes the
            // comparison with the expected text fail and shows the reason in the message.
            if (item["class_id"] != school.classId || !item["class_id"].is_number())
                who += QStringLiteral("(wrong class)");
            // The grade is printed as JSON, which tells a number from a text: a stored 12 gives
            // 12.0, a typed 14 gives "14" with its quotes. An empty observation leaves a space at
            // the end of the line, and the expected strings carry it too.
            lines << QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(who, what, QString::fromStdString(item["period"].get<std::string>()), js(item["grade"]),
                              QString::fromStdString(item["observation"].get<std::string>()));
        }
        return lines;
    }
    // Differs on purpose from the empty list, which stands for a save that was sent with no items
    // in it.
    return {QStringLiteral("nothing sent")};
}

// Types into an input of the grid the way the keyboard does: the first key
// over the input, the others into the editor it opened, Enter to finish.
void typeInto(ui::EntryGrid* grid, int row, int column, int input, const QString& text)
{
    // Input 0 of a cell is the grade, input 1 the observation.
    grid->setCurrentInput(grid->model()->index(row, column), input);
    for (const QChar c : text) {
        // Asked again for every character, since the editor exists only after the first key has
        // reached the grid. Sending the later keys to the grid would bypass the editor.
        QWidget* target = grid->openEditor() ? grid->openEditor() : static_cast<QWidget*>(grid);
        QTest::keyClick(target, c.toLatin1());
    }
    // A grid that refuses to edit opens no editor, and then no Enter is sent. Otherwise Enter also
    // moves the current cell down where there is a row below, so a test that cares about the
    // position must set it again.
    if (QWidget* editor = grid->openEditor())
        QTest::keyClick(editor, Qt::Key_Return);
}

// Rows and columns are those on display: after a search, the same numbers may point to another
// pupil or subject.
QString text(ui::EntryGrid* grid, int row, int column, int input)
{
    return grid->entryModel()->inputText(grid->model()->index(row, column), input);
}

// Reads the main line of each header; the matricule and the coefficient sit in a second line under
// a role of their own. A search without a match gives an empty list.
QStringList rowHeaders(QAbstractItemModel* model)
{
    QStringList names;
    for (int r = 0; r < model->rowCount(); ++r)
        names << model->headerData(r, Qt::Vertical).toString();
    return names;
}

QStringList columnHeaders(QAbstractItemModel* model)
{
    QStringList names;
    for (int c = 0; c < model->columnCount(); ++c)
        names << model->headerData(c, Qt::Horizontal).toString();
    return names;
}

// Every grade the grid shows, by "pupil/subject".
QMap<QString, QString> gradesShown(ui::EntryGrid* grid)
{
    // Covers the displayed cells only, so two snapshots are comparable only if the search did not
    // change between them. QMap sorts its keys by character code: capitals come before small
    // letters and accented letters after both, which puts "de LA TOUR" behind "RAKOTO" and "ÉMOND"
    // last.
    QMap<QString, QString> grades;
    QAbstractItemModel* model = grid->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString where = model->headerData(r, Qt::Vertical).toString() + QLatin1Char('/') +
                                  model->headerData(c, Qt::Horizontal).toString();
            grades[where] = text(grid, r, c, 0);
        }
    }
    return grades;
}

// What differs between two views of the grid: "pupil/subject=grade".
QStringList changes(const QMap<QString, QString>& before, const QMap<QString, QString>& after)
{
    // Walks the later view only, so a cell that has disappeared from the grid is not reported. An
    // erased grade shows up as a name with nothing after the equals sign, such as "RAKOTO
    // Hery/Français=". The result keeps the key order of the map, and expected lists must be
    // written in that order.
    QStringList changed;
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (before.value(it.key()) != it.value())
            changed << it.key() + QLatin1Char('=') + it.value();
    }
    return changed;
}

// In individual mode the subjects are the rows, and their names are read from the first column
// instead of the vertical header.
QStringList subjectRows(QAbstractItemModel* model)
{
    QStringList names;
    for (int r = 0; r < model->rowCount(); ++r)
        names << model->index(r, 0).data().toString();
    return names;
}

}  // namespace

// Qt Test runs each private slot as a test and takes a slot ending in _data as the table of rows
// for the slot of the same name. The helpers sit in the plain private section so that they are not
// run as tests.
class GradesPageTest : public QObject {
    Q_OBJECT
private:
    // Owns the whole environment of a test. Resetting it ends the life of the page as well.
    std::unique_ptr<FrameFixture> m_fixture;
    // Not owned here: it comes from the fixture and must not be used once m_fixture has been reset
    // or replaced.
    ui::GradesPage* m_page = nullptr;
    // Refreshed by open() only. After openAccentedClass() it does not describe the class on
    // screen.
    School m_school;

    // Runs prepare after the school exists, so it can use the ids, and before the reload, so that
    // the page opens with what it stored.
    void open(std::function<void(FrameFixture&, School&)> prepare = {})
    {
        m_fixture = std::make_unique<FrameFixture>();
        m_school = makeSchool(*m_fixture);
        if (prepare)
            prepare(*m_fixture, m_school);
        m_fixture->reload();
        m_page = static_cast<ui::GradesPage*>(m_fixture->open(QStringLiteral("grades")));
        // Key events and focus checks need an active window: hasFocus() stays false in a window
        // that is not active.
        m_page->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_page->window()));
    }
    // Clicks and then waits for the save and what follows it. A test that needs to act while the
    // request is on its way must click the button itself and settle later.
    void save()
    {
        click(m_page->findChild<QPushButton*>(QStringLiteral("saveGrades")));
        m_fixture->settle();
    }
    // A new search replaces the previous one, and an empty text lifts the filter.
    void search(const QString& text) { retype(m_page->findChild<ui::TextField*>(QStringLiteral("gradeSearch")), text); }
    // Half 1 of the switch is the individual mode, half 0 the grouped one.
    void individual() { click(m_page->findChild<ui::TwoWaySwitch*>(QStringLiteral("gradeMode"))->half(1)); }
    // Stores three cells for "Trimestre 1" and a fourth for "Trimestre 2". The page opens on the
    // first term, so the tests count 3 stored grades there, and the fourth shows whether another
    // term leaks in. One of the three has an observation but no grade.
    void storeThree(FrameFixture& fixture, School& school)
    {
        fixture.request("/grades/bulk", "POST",
                        {{"items", Json::array({grade(school, "001", "FRANCAIS", 12, "Bien"),
                                                grade(school, "012", "MATHS", nullptr, "Absente"),
                                                grade(school, "204", "SVT", 15.5, ""),
                                                grade(school, "001", "MATHS", 9, "", "Trimestre 2")})}});
    }

    // A class with accented names, in the grid's (French) order:
    // BÉDARD Émilie E-01, de LA TOUR Anne E-02, ÉMOND Luc E-03,
    // N'DIAYE Awa E-04, RAKOTO Hery E-05, RANDRIANARIVELO Tahiana
    // Fanomezantsoa E-06; the subjects Mathématiques, Français and Éducation
    // physique; RAKOTO has 15 and 11, BÉDARD 8 in Mathématiques, ÉMOND 14
    // in Éducation physique.
    void openAccentedClass()
    {
        // Uses its own class in place of makeSchool, so the tests built on it must take names and
        // positions from here.
        m_fixture = std::make_unique<FrameFixture>();
        FrameFixture& f = *m_fixture;
        const Json classId = f.request("/classes", "POST", {{"name", "5ème A"}, {"sort_order", 1}})["id"];
        std::map<std::string, Json> students;
        // Listed in the order the grid must show. A sort by character code would instead put "de
        // LA TOUR" after the capitals and "ÉMOND" at the very end.
        const char* names[][3] = {{"BÉDARD", "Émilie", "E-01"}, {"de LA TOUR", "Anne", "E-02"},
                                  {"ÉMOND", "Luc", "E-03"},     {"N'DIAYE", "Awa", "E-04"},
                                  {"RAKOTO", "Hery", "E-05"},   {"RANDRIANARIVELO", "Tahiana Fanomezantsoa", "E-06"}};
        for (const auto& n : names) {
            students[n[0]] = f.request("/students", "POST",
                                       {{"last_name", n[0]},
                                        {"first_name", n[1]},
                                        {"matricule", n[2]},
                                        {"class_id", classId}})["id"];
        }
        std::map<std::string, Json> subjects;
        int order = 1;
        for (const char* name : {"Mathématiques", "Français", "Éducation physique"}) {
            subjects[name] =
                f.request("/subjects", "POST", {{"class_id", classId}, {"name", name}, {"sort_order", order++}})["id"];
        }
        // The names are map keys and must match those above exactly, accents included, because
        // operator[] answers an unknown key with a null id.
        const auto stored = [&](const char* student, const char* subject, double value) {
            return Json{{"student_id", students[student]}, {"class_id", classId}, {"subject_id", subjects[subject]},
                        {"period", "Trimestre 1"},         {"grade", value},      {"observation", ""}};
        };
        f.request("/grades/bulk", "POST",
                  {{"items",
                    Json::array({stored("RAKOTO", "Mathématiques", 15), stored("RAKOTO", "Français", 11),
                                 stored("BÉDARD", "Mathématiques", 8), stored("ÉMOND", "Éducation physique", 14)})}});
        f.reload();
        m_page = static_cast<ui::GradesPage*>(f.open(QStringLiteral("grades")));
        m_page->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_page->window()));
        // The paste tests name their starting cell by row number, so this order is checked before
        // they begin: row 0 is BÉDARD, row 1 de LA TOUR and row 5 RANDRIANARIVELO.
        QCOMPARE(rowHeaders(m_page->groupedModel()),
                 QStringList({"BÉDARD Émilie", "de LA TOUR Anne", "ÉMOND Luc", "N'DIAYE Awa", "RAKOTO Hery",
                              "RANDRIANARIVELO Tahiana Fanomezantsoa"}));
    }
    // Focus and current cell are set before the shortcut is sent, since the block is placed
    // relative to the current cell. The clipboard is shared by the application, so it is filled
    // here right before use.
    void paste(ui::EntryGrid* grid, int row, int column, const QString& block)
    {
        grid->setFocus();
        grid->setCurrentInput(grid->model()->index(row, column), 0);
        QApplication::clipboard()->setText(block);
        QTest::keySequence(grid, QKeySequence::Paste);
    }

private slots:
    // Qt Test calls this after every test function and every data row, failed ones included, so
    // each starts without a page and the last one is destroyed while the application still exists.
    void cleanup() { m_fixture.reset(); }

    // The empty-grid paragraph depends on the class's pupils and subjects,
    // never on the search.
    void theEmptyGridParagraph()
    {
        // The two content flags describe the first class, and classes says whether makeSchool runs
        // at all.
        struct Case {
            const char* name;
            bool students;
            bool subjects;
            bool classes;
        };
        const Case cases[] = {{"no class", false, false, false},
                              {"pupils without subjects", true, false, true},
                              {"subjects without pupils", false, true, true},
                              {"pupils and subjects", true, true, true}};
        for (const Case& c : cases) {
            FrameFixture fixture;
            if (c.classes)
                makeSchool(fixture, c.students, c.subjects);
            fixture.reload();
            QWidget* page = fixture.open(QStringLiteral("grades"));
            // Either lack is enough: pupils without subjects give no columns, subjects without
            // pupils give no rows.
            const bool empty = !(c.students && c.subjects);
            auto* paragraph = page->findChild<QLabel*>(QStringLiteral("emptyGrid"));
            QVERIFY2(paragraph->isVisible() == empty, c.name);
            QCOMPARE(paragraph->text(),
                     QStringLiteral("Créez d’abord une classe, des élèves inscrits et des matières."));
            // The grid and the paragraph exclude each other, so exactly one of them is visible in
            // each case.
            QVERIFY2(page->findChild<ui::EntryGrid*>(QStringLiteral("groupedGrid"))->isVisible() == !empty, c.name);
        }
        // A search that hides everything leaves the grid, not the paragraph.
        open();
        search(QStringLiteral("zzz"));
        QVERIFY(!m_page->findChild<QLabel*>(QStringLiteral("emptyGrid"))->isVisible());
        QVERIFY(m_page->groupedGrid()->isVisible());
        // "zzz" matches no pupil and no subject, so both dimensions drop to zero while the grid
        // itself stays visible.
        QCOMPARE(m_page->groupedModel()->rowCount(), 0);
        QCOMPARE(m_page->groupedModel()->columnCount(), 0);
    }

    // Checks the first display against storeThree(): each stored cell in its row and column, both
    // header lines, and the placeholders of both inputs.
    void theGridShowsTheClassOfTheChosenTerm()
    {
        open([this](FrameFixture& f, School& s) { storeThree(f, s); });
        ui::GroupedGradeModel* model = m_page->groupedModel();
        QCOMPARE(rowHeaders(model), QStringList({"ANDRY Paul", "RABE Marie", "RAKOTO Jean"}));
        QCOMPARE(model->headerData(0, Qt::Vertical, ui::EntryModel::kSecondLineRole).toString(), QStringLiteral("204"));
        QCOMPARE(columnHeaders(model), QStringList({"FRANCAIS", "MATHS", "SVT"}));
        QCOMPARE(model->headerData(0, Qt::Horizontal, ui::EntryModel::kSecondLineRole).toString(),
                 QStringLiteral("Coef. 3"));
        ui::EntryGrid* grid = m_page->groupedGrid();
        QCOMPARE(text(grid, 2, 0, 0), QStringLiteral("12"));
        QCOMPARE(text(grid, 2, 0, 1), QStringLiteral("Bien"));
        QCOMPARE(text(grid, 1, 1, 0), QString());  // stored without a grade
        QCOMPARE(text(grid, 1, 1, 1), QStringLiteral("Absente"));
        QCOMPARE(text(grid, 0, 2, 0), QStringLiteral("15.5"));
        QCOMPARE(text(grid, 2, 1, 0), QString());  // Trimestre 2 only
        QCOMPARE(model->placeholder(model->index(0, 0), 0), QStringLiteral("/20"));
        QCOMPARE(model->placeholder(model->index(0, 0), 1), QStringLiteral("Observation"));
        QCOMPARE(m_page->findChild<QLabel*>(QStringLiteral("unsavedCount"))->text(),
                 QStringLiteral("Tout est enregistré"));

        auto* term = m_page->findChild<ui::SelectField*>(QStringLiteral("gradePeriod"));
        QCOMPARE(term->count(), 3);  // no "Annuel"
        // Nothing has been typed, so the term changes without a question. The MATHS grade of
        // RAKOTO stored for the second term appears and the 12 in FRANCAIS goes away.
        term->input()->setCurrentIndex(1);
        QCOMPARE(text(grid, 2, 1, 0), QStringLiteral("9"));
        QCOMPARE(text(grid, 2, 0, 0), QString());
    }

    // What a save sends, case by case.
    void theSaveSendsTheCellsTheModeSelects()
    {
        // Act runs on the opened page just before the save, and an empty one means saving at once.
        // Items are expected in grid order, pupil by pupil and then subject by subject. The number
        // in the toast is the number of items sent.
        struct Case {
            const char* name;
            bool stored;
            std::function<void(GradesPageTest&)> act;
            QString toast;
            QStringList items;
        };
        // Cells left untouched are sent again with the edited ones. They carry the grade as the
        // number that was loaded, while an edited grade travels as text, and a cell without a
        // grade as empty text.
        const Case cases[] = {
            {"right after opening: every stored cell of the class and term",
             true,
             {},
             QStringLiteral("3 note(s) enregistrée(s)."),
             {"204 SVT Trimestre 1 15.5 ", "012 MATHS Trimestre 1 \"\" Absente", "001 FRANCAIS Trimestre 1 12.0 Bien"}},
            {"nothing stored: no item", false, {}, QStringLiteral("0 note(s) enregistrée(s)."), {}},
            {"individual: the chosen pupil only",
             true,
             [](GradesPageTest& t) {
                 // Individual mode opens on the first pupil, so picking index 2 moves to RAKOTO.
                 // His second-term grade in MATHS must stay out, which leaves one item.
                 t.individual();
                 auto* student = t.m_page->findChild<ui::SelectField*>(QStringLiteral("gradePupil"));
                 QCOMPARE(student->input()->currentText(), QStringLiteral("ANDRY Paul"));
                 student->input()->setCurrentIndex(2);
             },
             QStringLiteral("1 note(s) enregistrée(s)."),
             {"001 FRANCAIS Trimestre 1 12.0 Bien"}},
            {"cells hidden by the search keep their edits and are saved",
             true,
             [](GradesPageTest& t) {
                 // Types 14 for ANDRY in MATHS, then searches a pupil's name that matches no
                 // subject, so that the edited cell is no longer displayed. The save still sends
                 // it along with the three stored cells, 4 items in all.
                 typeInto(t.m_page->groupedGrid(), 0, 1, 0, QStringLiteral("14"));
                 t.search(QStringLiteral("rakoto"));
                 QCOMPARE(t.m_page->groupedModel()->columnCount(), 0);
             },
             QStringLiteral("4 note(s) enregistrée(s)."),
             {"204 MATHS Trimestre 1 \"14\" ", "204 SVT Trimestre 1 15.5 ", "012 MATHS Trimestre 1 \"\" Absente",
              "001 FRANCAIS Trimestre 1 12.0 Bien"}},
            {"25 is sent once the question is answered yes, a comma as a point, an erased grade as empty text",
             true,
             [](GradesPageTest& t) {
                 // Queued ahead because the question about the 25 comes up during the save, after
                 // this function has returned.
                 t.m_fixture->dialogs().confirmAnswers.enqueue(true);
                 ui::EntryGrid* grid = t.m_page->groupedGrid();
                 typeInto(grid, 1, 0, 0, QStringLiteral("25"));
                 // A grade above 20 is marked as a problem as soon as it is typed, yet it remains
                 // savable once confirmed. The decimal comma below is no problem at all.
                 QVERIFY(!grid->entryModel()->problem(grid->model()->index(1, 0), 0).isEmpty());
                 typeInto(grid, 2, 2, 0, QStringLiteral("12,5"));
                 QVERIFY(grid->entryModel()->problem(grid->model()->index(2, 2), 0).isEmpty());
                 // Erases the stored 15.5 of ANDRY in SVT. The cell stays among the items with an
                 // empty text, so the count is 3 stored cells plus 2 new ones, 5 in all.
                 grid->setCurrentInput(grid->model()->index(0, 2), 0);
                 QTest::keyClick(grid, Qt::Key_Delete);
             },
             QStringLiteral("5 note(s) enregistrée(s)."),
             {"204 SVT Trimestre 1 \"\" ", "012 FRANCAIS Trimestre 1 \"25\" ", "012 MATHS Trimestre 1 \"\" Absente",
              "001 FRANCAIS Trimestre 1 12.0 Bien", "001 SVT Trimestre 1 \"12.5\" "}},
            {"an observation alone is sent with an empty grade",
             false,
             [](GradesPageTest& t) {
                 ui::EntryGrid* grid = t.m_page->groupedGrid();
                 // Typed into input 1, so the cell has an observation but no grade. That is enough
                 // for it to be sent.
                 typeInto(grid, 0, 0, 1, QStringLiteral("Assidu"));
             },
             QStringLiteral("1 note(s) enregistrée(s)."),
             {"204 FRANCAIS Trimestre 1 \"\" Assidu"}},
        };
        for (const Case& c : cases) {
            // A fresh page per case, so edits and toasts of one case cannot reach the next.
            // Capturing c by reference is fine because open() calls the function before it
            // returns.
            open([this, &c](FrameFixture& f, School& s) {
                if (c.stored)
                    storeThree(f, s);
            });
            // An empty std::function must not be called: it would throw.
            if (c.act)
                c.act(*this);
            save();
            QVERIFY2(m_fixture->frame().toastText() == c.toast, c.name);
            const QStringList items = lastGradeItems(*m_fixture, m_school);
            QVERIFY2(items == c.items, qPrintable(QStringLiteral("%1: %2").arg(c.name, items.join(" | "))));
            // Destroys this page before the next turn builds another. The assignment in open()
            // alone would create the new fixture while the old one is still alive.
            m_fixture.reset();
        }
    }

    // A grade that cannot be stored as typed stops the whole save: nothing is
    // sent, nothing typed is lost, each cell is named and the first one gets
    // the keyboard, even when the search hid it.
    void aSaveWithAGradeThatIsNotANumberIsRefusedWhole()
    {
        // The typed value varies in one cell; the two other cells are the same in each case. An
        // empty search leaves the grid unfiltered.
        struct Case {
            const char* name;
            QString searched;
            QString typed;
        };
        const Case cases[] = {
            {"letters after a comma", {}, QStringLiteral("12,a")},
            {"a word", {}, QStringLiteral("abc")},
            {"a negative grade", {}, QStringLiteral("-3")},
            {"hidden by the search", QStringLiteral("rakoto"), QStringLiteral("abc")},
        };
        for (const Case& c : cases) {
            open();
            ui::EntryGrid* grid = m_page->groupedGrid();
            // Three cells are filled from the last row up: a valid 14 for RAKOTO, the case's value
            // for RABE, and 1.5.2 for ANDRY. The first refused cell in grid order is therefore the
            // last one typed, so a page that went by typing order would focus the wrong cell.
            typeInto(grid, 2, 0, 0, QStringLiteral("14"));
            typeInto(grid, 1, 1, 0, c.typed);
            typeInto(grid, 0, 2, 0, QStringLiteral("1.5.2"));
            if (!c.searched.isEmpty())
                search(c.searched);
            // Counted after the preparation, so that only requests caused by the save can change
            // the number.
            const size_t sentBefore = m_fixture->sent().size();
            save();
            QVERIFY2(m_fixture->sent().size() == sentBefore, c.name);
            // One alert lists every refused cell, one per line, instead of one alert for each.
            QCOMPARE(m_fixture->dialogs().alerts.size(), 1);
            const QStringList lines = m_fixture->dialogs().alerts.front().split(QLatin1Char('\n'));
            QVERIFY2(lines.contains(QStringLiteral("ANDRY Paul, SVT : « 1.5.2 » n'est pas une note.")), c.name);
            QVERIFY2(lines.contains(QStringLiteral("RABE Marie, MATHS : « %1 » n'est pas une note.").arg(c.typed)),
                     c.name);
            // The valid 14 of RAKOTO is held back with the rest but must not be listed as wrong.
            QVERIFY2(!lines.join(QLatin1Char(' ')).contains(QStringLiteral("RAKOTO")), c.name);
            // The first refused cell, in the grid's order, has the keyboard.
            QVERIFY2(grid->hasFocus(), c.name);
            // Compared by header text and not by row number, so the check also holds for the
            // hidden case. "rakoto" had hidden ANDRY and all the columns, so the cell must be on
            // display again to be found here.
            QCOMPARE(grid->model()->headerData(grid->currentIndex().row(), Qt::Vertical).toString(),
                     QStringLiteral("ANDRY Paul"));
            QCOMPARE(grid->model()->headerData(grid->currentIndex().column(), Qt::Horizontal).toString(),
                     QStringLiteral("SVT"));
            QCOMPARE(text(grid, 1, 1, 0), c.typed);
            // The valid edit and the two refused ones all still count as unsaved.
            QCOMPARE(m_page->findChild<QLabel*>(QStringLiteral("unsavedCount"))->text(),
                     QStringLiteral("3 modification(s) non enregistrée(s)"));
            m_fixture.reset();
        }
    }

    // The limit itself is allowed: 25 and 20,5 are above 20 and counted in the question, while 20
    // is not. Answering no sends nothing and keeps the typed text; answering yes at the next save
    // stores all three.
    void gradesAboveTheMaximumAreSentOnlyOnceConfirmed()
    {
        open();
        ui::EntryGrid* grid = m_page->groupedGrid();
        typeInto(grid, 0, 0, 0, QStringLiteral("25"));
        typeInto(grid, 1, 0, 0, QStringLiteral("20,5"));
        typeInto(grid, 2, 0, 0, QStringLiteral("20"));
        const size_t sentBefore = m_fixture->sent().size();
        // Only the first save has its answer here. The second is queued later, so that each save
        // consumes one.
        m_fixture->dialogs().confirmAnswers.enqueue(false);
        save();
        QCOMPARE(m_fixture->dialogs().questions,
                 QStringList{QStringLiteral("2 notes dépassent 20 : enregistrer quand même ?")});
        QCOMPARE(m_fixture->sent().size(), sentBefore);
        QCOMPARE(text(grid, 0, 0, 0), QStringLiteral("25"));
        m_fixture->dialogs().confirmAnswers.enqueue(true);
        save();
        // The refusal was not remembered: the second save asks again about the same grades.
        QCOMPARE(m_fixture->dialogs().questions.size(), 2);
        QCOMPARE(js(m_fixture->sql("SELECT grade FROM grades ORDER BY grade")),
                 js(Json::parse(R"([{"grade":20.0},{"grade":20.5},{"grade":25.0}])")));
    }

    // Follows three edits of one pupil through the save, the database and the reload: a grade
    // above 20, a decimal comma, and an observation without a grade.
    void savedGradesAreStoredAndTheGridComesBackFromThem()
    {
        open();
        ui::EntryGrid* grid = m_page->groupedGrid();
        typeInto(grid, 0, 0, 0, QStringLiteral("25"));
        typeInto(grid, 0, 1, 0, QStringLiteral("12,5"));
        typeInto(grid, 0, 2, 1, QStringLiteral("Peut mieux faire"));
        QCOMPARE(m_page->findChild<QLabel*>(QStringLiteral("unsavedCount"))->text(),
                 QStringLiteral("3 modification(s) non enregistrée(s)"));
        m_fixture->dialogs().confirmAnswers.enqueue(true);
        save();
        // One grade above the maximum gives the singular wording, where two give the plural.
        QCOMPARE(m_fixture->dialogs().questions,
                 QStringList{QStringLiteral("1 note dépasse 20 : enregistrer quand même ?")});
        // Ordering by subject id gives the order in which makeSchool created the subjects. The
        // observation without a grade is stored with a null grade, not with zero.
        QCOMPARE(js(m_fixture->sql("SELECT grade, observation FROM grades ORDER BY subject_id")),
                 js(Json::parse(R"([{"grade":25.0,"observation":""},{"grade":12.5,"observation":""},)"
                                R"({"grade":null,"observation":"Peut mieux faire"}])")));
        // Typed as 12,5 and now shown with a point: the grid displays the stored number instead of
        // keeping the typed text.
        QCOMPARE(text(grid, 0, 1, 0), QStringLiteral("12.5"));
        QCOMPARE(m_page->findChild<QLabel*>(QStringLiteral("unsavedCount"))->text(),
                 QStringLiteral("Tout est enregistré"));
    }

    // The same search acts on pupils and subjects in grouped mode, and on the subject rows in
    // individual mode. Rows and columns are matched separately, so a pupil's name can leave no
    // column at all.
    void theSearchFiltersStudentsAndSubjects()
    {
        // For an individual case, rows holds subject names and columns is not looked at.
        struct Case {
            const char* search;
            bool individual;
            QStringList rows;
            QStringList columns;
        };
        // "trimestre" finds no pupil but every subject, so the name of the term is searched along
        // with the subject. That also explains "1", which keeps all three subjects, and among the
        // pupils those with matricules 012 and 001 but not 204. "a" leaves out SVT, the one
        // subject without that letter.
        const Case cases[] = {
            {"MATHS", false, {}, {"MATHS"}},
            {"maths", true, {"MATHS"}, {}},
            {"rabe", false, {"RABE Marie"}, {}},
            {"1", false, {"RABE Marie", "RAKOTO Jean"}, {"FRANCAIS", "MATHS", "SVT"}},
            {"1", true, {"FRANCAIS", "MATHS", "SVT"}, {}},
            {"trimestre", false, {}, {"FRANCAIS", "MATHS", "SVT"}},
            {"a", false, {"ANDRY Paul", "RABE Marie", "RAKOTO Jean"}, {"FRANCAIS", "MATHS"}},
            {" a", false, {}, {}},  // not trimmed
        };
        open();
        for (const Case& c : cases) {
            // All cases run on one page, so each sets its mode explicitly and does not inherit
            // that of the case before.
            if (c.individual)
                individual();
            else
                click(m_page->findChild<ui::TwoWaySwitch*>(QStringLiteral("gradeMode"))->half(0));
            search(QString::fromUtf8(c.search));
            const QString name = QStringLiteral("\"%1\" %2").arg(c.search).arg(c.individual ? "individuel" : "groupé");
            if (c.individual) {
                QVERIFY2(subjectRows(m_page->studentModel()) == c.rows, qPrintable(name));
            } else {
                QVERIFY2(rowHeaders(m_page->groupedModel()) == c.rows, qPrintable(name));
                QVERIFY2(columnHeaders(m_page->groupedModel()) == c.columns, qPrintable(name));
            }
        }
        // The pupil select is never filtered.
        QCOMPARE(m_page->findChild<ui::SelectField*>(QStringLiteral("gradePupil"))->count(), 3);
    }

    // Term, search, mode and pupil are each moved away from their starting value before the
    // refresh; a choice left at its default would pass even if the reload reset it.
    void choicesSurviveAReloadAndTheChosenStudentFollowsTheClass()
    {
        open([this](FrameFixture& f, School& s) { storeThree(f, s); });
        m_page->findChild<ui::SelectField*>(QStringLiteral("gradePeriod"))->input()->setCurrentIndex(2);
        search(QStringLiteral("rak"));
        individual();
        // Picks RABE although the search "rak" does not match her, which works because the list of
        // pupils is not filtered.
        m_page->findChild<ui::SelectField*>(QStringLiteral("gradePupil"))->input()->setCurrentIndex(1);
        click(m_fixture->frame().topBar()->refreshButton());
        m_fixture->settle();
        QCOMPARE(m_page->chosenPeriod(), QStringLiteral("Trimestre 3"));
        QCOMPARE(m_page->mode(), ui::GradesPage::Mode::Individual);
        QCOMPARE(m_page->findChild<ui::TextField*>(QStringLiteral("gradeSearch"))->text(), QStringLiteral("rak"));
        QCOMPARE(m_page->chosenStudent(), m_school.student["012"].get<long long>());
        // Another class: its first pupil, as the one chosen is not in it.
        m_page->findChild<ui::SelectField*>(QStringLiteral("gradeClass"))->input()->setCurrentIndex(1);
        QCOMPARE(m_page->chosenStudent(), m_fixture->sql("SELECT id FROM students WHERE matricule='999'")[0]["id"]);
        QCOMPARE(m_page->findChild<ui::SelectField*>(QStringLiteral("gradePupil"))->input()->currentText(),
                 QStringLiteral("ZAFY Luc"));
    }

    // A block of values copied from a spreadsheet, decimal commas included,
    // fills the grades from the current cell once confirmed, over what the
    // grid shows.
    void aPastedBlockLandsInTheRightCells()
    {
        // Two more subjects widen the grid to five columns, so that a block of four fits beside a
        // first column that must stay empty.
        open([](FrameFixture& f, School& s) {
            f.request("/subjects", "POST", {{"class_id", s.classId}, {"name", "ANGLAIS"}, {"sort_order", 4}});
            f.request("/subjects", "POST", {{"class_id", s.classId}, {"name", "EPS"}, {"sort_order", 5}});
        });
        ui::EntryGrid* grid = m_page->groupedGrid();
        QCOMPARE(columnHeaders(grid->model()), QStringList({"FRANCAIS", "MATHS", "SVT", "ANGLAIS", "EPS"}));
        grid->setFocus();
        grid->setCurrentInput(grid->model()->index(0, 1), 0);
        // One answer for each of the two pastes in this test. Neither block names pupils, and a
        // block of several lines without names asks before it is applied.
        m_fixture->dialogs().confirmAnswers << true << true;  // no names: line by line
        // Lines end as a spreadsheet writes them, with a carriage return and a line feed. The last
        // line end must not count as a fourth row, and the second line has an empty cell in the
        // middle.
        QApplication::clipboard()->setText(QStringLiteral("12,5\t14\t8,25\t16\r\n"
                                                          "10\t9,5\t\t11,75\r\n"
                                                          "18\t17,5\t15\t13\r\n"));
        QTest::keySequence(grid, QKeySequence::Paste);
        // The block starts in column 1, so column 0 stays empty. Pasted text is displayed as it
        // came, with its commas, until a save brings back the stored numbers.
        const QStringList expected[] = {{"", "12,5", "14", "8,25", "16"},
                                        {"", "10", "9,5", "", "11,75"},
                                        {"", "18", "17,5", "15", "13"}};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 5; ++c)
                QCOMPARE(text(grid, r, c, 0), expected[r][c]);
            QCOMPARE(text(grid, r, 1, 1), QString());  // observations untouched
        }
        // Three lines of four values make 12 cells, less the empty one over an empty grade: 11
        // changes.
        QCOMPARE(m_page->findChild<QLabel*>(QStringLiteral("unsavedCount"))->text(),
                 QStringLiteral("11 modification(s) non enregistrée(s)"));
        save();
        QCOMPARE(js(m_fixture->sql("SELECT s.matricule, g.grade FROM grades g JOIN students s ON s.id = g.student_id "
                                   "JOIN subjects sub ON sub.id = g.subject_id WHERE sub.name = 'EPS' "
                                   "ORDER BY s.matricule")),
                 js(Json::parse(R"([{"matricule":"001","grade":13.0},{"matricule":"012","grade":11.75},)"
                                R"({"matricule":"204","grade":16.0}])")));

        // Over a search: only the rows and columns shown; what falls outside
        // the grid is said, not silently lost.
        search(QStringLiteral("1"));
        QCOMPARE(rowHeaders(grid->model()), QStringList({"RABE Marie", "RAKOTO Jean"}));
        // Starts in the fourth of five columns with two rows on display. Of the 3 by 3 block, 2
        // rows by 2 columns land, which is 4 values, and the other 5 fall outside.
        grid->setCurrentInput(grid->model()->index(0, 3), 0);
        QApplication::clipboard()->setText(QStringLiteral("1\t2\t3\n4\t5\t6\n7\t8\t9\n"));
        QTest::keySequence(grid, QKeySequence::Paste);
        QCOMPARE(text(grid, 0, 3, 0), QStringLiteral("1"));
        QCOMPARE(text(grid, 0, 4, 0), QStringLiteral("2"));
        QCOMPARE(text(grid, 1, 3, 0), QStringLiteral("4"));
        QCOMPARE(text(grid, 1, 4, 0), QStringLiteral("5"));
        // The toast is marked as a failure even though 4 values were pasted, because others were
        // lost.
        QVERIFY(m_fixture->frame().toastIsFailure());
        QCOMPARE(m_fixture->frame().toastText(),
                 QStringLiteral("4 valeur(s) collée(s) ; 5 valeur(s) hors du tableau ignorée(s)."));
    }

    // A block goes pupil by pupil when it names them, else line by line once
    // confirmed; what it leaves out is said, what it would erase is asked.
    void aPastedBlockGoesToThePupilsItNames_data()
    {
        // Names and types must match the QFETCH calls of the test. Row and column give the current
        // cell before the paste. An empty detail or toast is not checked, whereas an empty alert
        // or list of questions means that none may appear.
        QTest::addColumn<QString>("block");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("answers");  // y or n per question
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QString>("detail");  // found in the first question's detail
        QTest::addColumn<QString>("alert");
        QTest::addColumn<QString>("toast");

        const QString byPosition = QStringLiteral("Coller ce bloc ligne par ligne, sans nom d’élève ?");
        // Starts on the last row on purpose: when the block names the pupils the current row plays
        // no part, and each line goes to its own pupil. A paste by position would push five of the
        // six lines out of the grid.
        QTest::newRow("names in French order")
            << "BÉDARD Émilie\t12\t13\nde LA TOUR Anne\t9\t10\nÉMOND Luc\t14\t15\nN'DIAYE Awa\t16\t17\n"
               "RAKOTO Hery\t11\t12\nRANDRIANARIVELO Tahiana Fanomezantsoa\t18\t19\n"
            << 5 << 0 << ""
            << ""
            << QStringList{"BÉDARD Émilie/Français=13",
                           "BÉDARD Émilie/Mathématiques=12",
                           "N'DIAYE Awa/Français=17",
                           "N'DIAYE Awa/Mathématiques=16",
                           "RAKOTO Hery/Français=12",
                           "RAKOTO Hery/Mathématiques=11",
                           "RANDRIANARIVELO Tahiana Fanomezantsoa/Français=19",
                           "RANDRIANARIVELO Tahiana Fanomezantsoa/Mathématiques=18",
                           "de LA TOUR Anne/Français=10",
                           "de LA TOUR Anne/Mathématiques=9",
                           "ÉMOND Luc/Français=15",
                           "ÉMOND Luc/Mathématiques=14"}
            << QStringList() << ""
            << ""
            << "";
        // The matricules decide the row, in whatever order and letter case they come. The single
        // value has no header, so it goes to the current column, number 2.
        QTest::newRow("matricules, shuffled, from the current column")
            << "E-06\t18\ne-01\t12\nE-03\t9" << 0 << 2 << ""
            << ""
            << QStringList{"BÉDARD Émilie/Éducation physique=12",
                           "RANDRIANARIVELO Tahiana Fanomezantsoa/Éducation physique=18",
                           "ÉMOND Luc/Éducation physique=9"}
            << QStringList() << ""
            << ""
            << "";
        // The header decides the columns, so the current column 1 is ignored: 13 goes to Éducation
        // physique and 7 to Mathématiques. The name may be split over two columns, and letter case
        // and accents do not count.
        QTest::newRow("a header in another order, without accents")
            << "Nom\tPrénoms\tEDUCATION PHYSIQUE\tmathematiques\nn'diaye\tawa\t13\t7" << 0 << 1 << ""
            << "" << QStringList{"N'DIAYE Awa/Mathématiques=7", "N'DIAYE Awa/Éducation physique=13"} << QStringList()
            << ""
            << ""
            << "";
        // A single line has only one possible place, the current row, so nothing needs confirming.
        QTest::newRow("one line of values: on the chosen row, without a question")
            << "12\t13" << 1 << 0 << ""
            << "" << QStringList{"de LA TOUR Anne/Français=13", "de LA TOUR Anne/Mathématiques=12"} << QStringList()
            << ""
            << ""
            << "";
        // The question's detail previews which pupil each line would go to and compares the height
        // of the block with that of the grid, so a shifted block can be noticed before it is
        // applied.
        QTest::newRow("values only, refused: nothing changes")
            << "12\t13\n14\t15" << 0 << 0 << ""
            << "n" << QStringList() << QStringList{byPosition}
            << "BÉDARD Émilie : 12 ; 13\nde LA TOUR Anne : 14 ; 15\n\nLe bloc compte 2 ligne(s), le tableau en affiche "
               "6"
            << ""
            << "";
        QTest::newRow("values only, accepted: line by line")
            << "12\t13\n14\t15" << 0 << 0 << ""
            << "y"
            << QStringList{"BÉDARD Émilie/Français=13", "BÉDARD Émilie/Mathématiques=12", "de LA TOUR Anne/Français=15",
                           "de LA TOUR Anne/Mathématiques=14"}
            << QStringList{byPosition} << "BÉDARD Émilie : 12 ; 13"
            << ""
            << "";
        // From row 5 of six rows only one is left, so 1 lands and the values 2 and 3 are reported
        // as outside, first in the preview and then in the toast.
        QTest::newRow("values only, taller than the class")
            << "1\n2\n3" << 5 << 0 << ""
            << "y" << QStringList{"RANDRIANARIVELO Tahiana Fanomezantsoa/Mathématiques=1"} << QStringList{byPosition}
            << "RANDRIANARIVELO Tahiana Fanomezantsoa : 1\n(hors du tableau) : 2\n(hors du tableau) : 3\n\n"
               "Le bloc compte 3 ligne(s), le tableau en affiche 1 à partir de la ligne choisie."
            << ""
            << "1 valeur(s) collée(s) ; 2 valeur(s) hors du tableau ignorée(s).";
        // The empty cells of the block lie over RAKOTO's 15 and 11 and BÉDARD's 8, hence 3 values
        // to erase. Both rows below paste the same block and differ in the answer alone.
        const QString erase = QStringLiteral("Effacer 3 valeur(s) déjà saisie(s) par des cases vides du bloc ?");
        // Refusing concerns the erasing only: the 9 and the 16 are still pasted.
        QTest::newRow("empty cells over grades, refused: the grades stay")
            << "RAKOTO Hery\t\t\t16\nBÉDARD Émilie\t\t9" << 0 << 0 << ""
            << "n" << QStringList{"BÉDARD Émilie/Français=9", "RAKOTO Hery/Éducation physique=16"} << QStringList{erase}
            << "Annuler garde ces valeurs et colle le reste du bloc."
            << ""
            << "";
        QTest::newRow("empty cells over grades, accepted: erased")
            << "RAKOTO Hery\t\t\t16\nBÉDARD Émilie\t\t9" << 0 << 0 << ""
            << "y"
            << QStringList{"BÉDARD Émilie/Français=9", "BÉDARD Émilie/Mathématiques=", "RAKOTO Hery/Français=",
                           "RAKOTO Hery/Mathématiques=", "RAKOTO Hery/Éducation physique=16"}
            << QStringList{erase} << ""
            << ""
            << "";
        // What can be placed is pasted and the rest is named in one alert. "Physique" is not taken
        // for Éducation physique, so a column must match the whole name of a subject.
        QTest::newRow("an unknown name and an unknown column are said")
            << "Élève\tMathématiques\tPhysique\nDUPONT Marc\t12\t3\nÉMOND Luc\t10\t4" << 0 << 0 << ""
            << "" << QStringList{"ÉMOND Luc/Mathématiques=10"} << QStringList() << ""
            << "Une partie du bloc n’a pas été collée :\n"
               "• Aucun élève de la classe ne correspond à : «\u00a0DUPONT Marc\u00a0».\n"
               "• Colonnes inconnues : «\u00a0Physique\u00a0»."
            << "";
        // Letter case and a doubled space do not make a different name, so both lines mean RAKOTO.
        // Neither value is taken, since nothing tells which is right, and the pupil is listed
        // once.
        QTest::newRow("a pupil named twice is refused")
            << "RAKOTO Hery\t1\nrakoto  hery\t2\nÉMOND Luc\t3" << 0 << 0 << ""
            << "" << QStringList{"ÉMOND Luc/Mathématiques=3"} << QStringList() << ""
            << "Une partie du bloc n’a pas été collée :\n"
               "• Élèves nommés sur plusieurs lignes : «\u00a0RAKOTO Hery\u00a0»."
            << "";
        // "ra" keeps two pupils and, of the subjects, only Français. Column 0 is therefore
        // Français here, which is where the 6 goes. ÉMOND is known to the class but not on
        // display, so he is reported as hidden and not as unknown.
        QTest::newRow("a pupil the search hides is said, not pasted")
            << "ÉMOND Luc\t5\nRANDRIANARIVELO Tahiana Fanomezantsoa\t6" << 0 << 0 << "ra"
            << "" << QStringList{"RANDRIANARIVELO Tahiana Fanomezantsoa/Français=6"} << QStringList() << ""
            << "Une partie du bloc n’a pas été collée :\n"
               "• Élèves masqués par la recherche : «\u00a0ÉMOND Luc\u00a0»."
            << "";
    }

    void aPastedBlockGoesToThePupilsItNames()
    {
        QFETCH(QString, block);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, search);
        QFETCH(QString, answers);
        QFETCH(QStringList, changes);
        QFETCH(QStringList, questions);
        QFETCH(QString, detail);
        QFETCH(QString, alert);
        QFETCH(QString, toast);

        openAccentedClass();
        // QFETCH has declared a local variable with the name of the method, so this-> is needed to
        // reach it. The same goes for the global qualifier on changes further down.
        if (!search.isEmpty())
            this->search(search);
        ScriptedDialogs& dialogs = m_fixture->dialogs();
        // One queued answer for each letter, before the paste that asks. A row without letters
        // expects no question.
        for (const QChar answer : answers)
            dialogs.confirmAnswers << (answer == QLatin1Char('y'));
        ui::EntryGrid* grid = m_page->groupedGrid();
        // Taken after the search, so that both snapshots cover the same displayed cells.
        const QMap<QString, QString> before = gradesShown(grid);
        paste(grid, row, column, block);
        QCOMPARE(::changes(before, gradesShown(grid)), changes);
        QCOMPARE(dialogs.questions, questions);
        QVERIFY(dialogs.unexpected.isEmpty());
        // Only part of the detail is looked for. value(0) gives an empty string when no question
        // was asked, so the check fails with a message instead of reading past the list.
        if (!detail.isEmpty())
            QVERIFY2(dialogs.details.value(0).contains(detail), qPrintable(dialogs.details.value(0)));
        QCOMPARE(dialogs.alerts, alert.isEmpty() ? QStringList() : QStringList{alert});
        if (!toast.isEmpty())
            QCOMPARE(m_fixture->frame().toastText(), toast);
        // One change per cell: the counter counts them.
        QCOMPARE(m_page->unsavedChanges(), changes.size());
    }

    // Ctrl+Z takes the last paste back until the grades are saved.
    void ctrlZUndoesTheLastPaste()
    {
        openAccentedClass();
        ui::EntryGrid* grid = m_page->groupedGrid();
        auto* counter = m_page->findChild<QLabel*>(QStringLiteral("unsavedCount"));
        const QMap<QString, QString> stored = gradesShown(grid);
        // Typed into a cell that the paste will overwrite, so the undo has to return to this 17
        // and not to the empty grade that is stored.
        typeInto(grid, 0, 2, 0, QStringLiteral("17"));
        const QMap<QString, QString> typed = gradesShown(grid);
        // The second line puts 8 over the typed 17. The first line has two values only, so the
        // block also shows that lines may differ in length.
        paste(grid, 0, 0, QStringLiteral("RAKOTO Hery\t4\t5\nBÉDARD Émilie\t6\t7\t8"));
        QCOMPARE(changes(typed, gradesShown(grid)),
                 QStringList({"BÉDARD Émilie/Français=7", "BÉDARD Émilie/Mathématiques=6",
                              "BÉDARD Émilie/Éducation physique=8", "RAKOTO Hery/Français=5",
                              "RAKOTO Hery/Mathématiques=4"}));
        // Five cells differ from what is stored. The one holding 17 was already counted and is not
        // counted twice when the paste changes it.
        QCOMPARE(counter->text(), QStringLiteral("5 modification(s) non enregistrée(s)"));

        QTest::keySequence(grid, QKeySequence::Undo);
        QCOMPARE(changes(typed, gradesShown(grid)), QStringList());
        QCOMPARE(text(grid, 0, 2, 0), QStringLiteral("17"));  // typed before the paste: kept
        QCOMPARE(counter->text(), QStringLiteral("1 modification(s) non enregistrée(s)"));
        // One level: a second Ctrl+Z changes nothing.
        QTest::keySequence(grid, QKeySequence::Undo);
        QCOMPARE(changes(typed, gradesShown(grid)), QStringList());

        // After a save there is nothing to undo.
        paste(grid, 0, 0, QStringLiteral("RAKOTO Hery\t4"));
        // The save makes the pasted 4 and the typed 17 permanent and closes the way back. It adds
        // one row, for BÉDARD in Éducation physique, to the four stored at opening, since RAKOTO
        // already had a grade in Mathématiques; that gives the 5 rows counted below.
        save();
        QTest::keySequence(grid, QKeySequence::Undo);
        // Compared with the state at opening, so both saved edits must appear, the 15 of RAKOTO
        // replaced by 4 among them.
        QCOMPARE(changes(stored, gradesShown(grid)),
                 QStringList({"BÉDARD Émilie/Éducation physique=17", "RAKOTO Hery/Mathématiques=4"}));
        QCOMPARE(counter->text(), QStringLiteral("Tout est enregistré"));
        // The cells the undone paste had filled over nothing stored no row.
        QCOMPARE(js(m_fixture->sql("SELECT COUNT(*) AS n FROM grades")), js(Json::parse(R"([{"n":5}])")));
    }

    // One long sequence on a single grid, where most steps start from the position the previous
    // one left. Inserting or removing a key press shifts the positions expected after it.
    void theKeyboardMovesLikeASpreadsheet()
    {
        open([this](FrameFixture& f, School& s) { storeThree(f, s); });
        ui::EntryGrid* grid = m_page->groupedGrid();
        grid->setFocus();
        grid->setCurrentInput(grid->model()->index(0, 0), 0);
        // Writes the position as row, column, input; "1,0,1" is the observation in the first
        // column of the second row.
        const auto at = [grid] {
            return QStringLiteral("%1,%2,%3")
                .arg(grid->currentIndex().row())
                .arg(grid->currentIndex().column())
                .arg(grid->currentInput());
        };
        // Typing replaces, Enter goes down.
        typeInto(grid, 2, 0, 0, QStringLiteral("7"));
        // The cell held a stored 12. Had typing opened the editor on the old text, this would not
        // read 7.
        QCOMPARE(text(grid, 2, 0, 0), QStringLiteral("7"));
        QCOMPARE(at(), QStringLiteral("2,0,0"));  // the last row: Enter stays
        grid->setCurrentInput(grid->model()->index(0, 0), 0);
        QTest::keyClick(grid, '5');
        QTest::keyClick(grid->openEditor(), Qt::Key_Return);
        QCOMPARE(at(), QStringLiteral("1,0,0"));
        // Tab: grade, observation, next cell's grade; at the row's end, the next row.
        QTest::keyClick(grid, Qt::Key_Tab);
        QCOMPARE(at(), QStringLiteral("1,0,1"));
        QTest::keyClick(grid, Qt::Key_Tab);
        QCOMPARE(at(), QStringLiteral("1,1,0"));
        // The last input of a row, so that the next Tab must wrap to the grade in the first column
        // of the row below, and Backtab must return here.
        grid->setCurrentInput(grid->model()->index(1, 2), 1);
        QTest::keyClick(grid, Qt::Key_Tab);
        QCOMPARE(at(), QStringLiteral("2,0,0"));
        QTest::keyClick(grid, Qt::Key_Backtab);
        QCOMPARE(at(), QStringLiteral("1,2,1"));
        // Arrows between cells, keeping the input; typing over the grade of
        // a cell then an arrow leaves the editor.
        QTest::keyClick(grid, Qt::Key_Up);
        QCOMPARE(at(), QStringLiteral("0,2,1"));
        QTest::keyClick(grid, Qt::Key_Left);
        QCOMPARE(at(), QStringLiteral("0,1,1"));
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(at(), QStringLiteral("1,1,1"));
        QTest::keyClick(grid, Qt::Key_Right);
        QTest::keyClick(grid, Qt::Key_Right);  // the last column: stays
        QCOMPARE(at(), QStringLiteral("1,2,1"));
        // Tab wraps from the end of row 1 to the grade at the start of row 2. The 8 opens an
        // editor by typing, and in such an editor Right stores the value and moves on to column 1.
        QTest::keyClick(grid, Qt::Key_Tab);
        QTest::keyClick(grid, '8');
        QTest::keyClick(grid->openEditor(), Qt::Key_Right);
        QCOMPARE(at(), QStringLiteral("2,1,0"));
        QCOMPARE(text(grid, 2, 0, 0), QStringLiteral("8"));
        // F2 corrects without replacing; Escape drops the correction.
        grid->setCurrentInput(grid->model()->index(2, 0), 1);
        QTest::keyClick(grid, Qt::Key_F2);
        // openEditor() hands out a plain QWidget, and reading the text needs the line edit behind
        // it.
        auto* editor = qobject_cast<QLineEdit*>(grid->openEditor());
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("Bien"));
        // Without Escape this would turn the observation into "Bien travail". The check after it
        // expects the stored word unchanged.
        QTest::keyClicks(editor, " travail");
        QTest::keyClick(editor, Qt::Key_Left);  // moves the caret, not the cell
        QVERIFY(grid->openEditor());
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(!grid->openEditor());
        QCOMPARE(text(grid, 2, 0, 1), QStringLiteral("Bien"));
        // Tab past the last input leaves the grid.
        grid->setCurrentInput(grid->model()->index(2, 2), 1);
        QTest::keyClick(grid, Qt::Key_Tab);
        QVERIFY(!grid->hasFocus());
        // Ctrl+S saves what an open editor holds.
        grid->setFocus();
        grid->setCurrentInput(grid->model()->index(0, 2), 1);
        // The first key opens the editor and the second goes into it. No Enter follows, so the
        // text is still only in the editor when the save shortcut arrives there.
        QTest::keyClick(grid, 'O');
        QTest::keyClicks(grid->openEditor(), "k");
        QTest::keySequence(grid->openEditor(), QKeySequence::Save);
        m_fixture->settle();
        // The three stored cells of the term, two of them edited here, plus the 5 typed for ANDRY
        // in FRANCAIS.
        QCOMPARE(m_fixture->frame().toastText(), QStringLiteral("4 note(s) enregistrée(s)."));
        QCOMPARE(js(m_fixture->sql("SELECT observation FROM grades WHERE student_id=? AND subject_id=?",
                                   Json::array({m_school.student["204"], m_school.subject["SVT"]}))),
                 js(Json::parse(R"([{"observation":"Ok"}])")));
    }

    // One user action, one question: a term chosen from the keyboard or the
    // list, refused, is not asked about again.
    void aRefusedTermChangeIsAskedOnce()
    {
        open();
        ui::EntryGrid* grid = m_page->groupedGrid();
        auto* term = m_page->findChild<ui::SelectField*>(QStringLiteral("gradePeriod"));
        grid->setFocus();
        grid->setCurrentInput(grid->model()->index(0, 0), 0);
        QTest::keyClick(grid, '1');  // an editor left open
        QVERIFY(grid->openEditor());
        // The second answer is meant for the later choice at the end of the test. If the first
        // choice asked twice, it would use up both and the count of questions would show it.
        m_fixture->dialogs().confirmAnswers << false << false;
        term->input()->setFocus();
        // An arrow key on a closed combo box changes the choice at once, just as picking from the
        // list does.
        QTest::keyClick(term->input(), Qt::Key_Down);
        QCOMPARE(m_fixture->dialogs().questions.size(), 1);
        QCOMPARE(m_page->chosenPeriod(), QStringLiteral("Trimestre 1"));
        QCOMPARE(term->input()->currentText(), QStringLiteral("Trimestre 1"));
        // The digit was still in an open editor when the focus left the grid. It must end up in
        // the cell, both to count as unsaved work and to survive the refusal.
        QCOMPARE(text(grid, 0, 0, 0), QStringLiteral("1"));
        // The list applying the refused choice again at once, as it does
        // when the question closed over it: the same answer, no question.
        term->input()->setCurrentIndex(1);
        QCOMPARE(m_fixture->dialogs().questions.size(), 1);
        QCOMPARE(term->input()->currentText(), QStringLiteral("Trimestre 1"));
        // A later choice is a new action: asked again.
        QCoreApplication::processEvents();
        term->input()->setCurrentIndex(1);
        QCOMPARE(m_fixture->dialogs().questions.size(), 2);
        QCOMPARE(m_page->chosenPeriod(), QStringLiteral("Trimestre 1"));
        QVERIFY(m_fixture->dialogs().unexpected.isEmpty());
    }

    // Leaving typed work asks first; the answer decides.
    void aTermChangeAsksBeforeDroppingTypedGrades()
    {
        open();
        ui::EntryGrid* grid = m_page->groupedGrid();
        auto* term = m_page->findChild<ui::SelectField*>(QStringLiteral("gradePeriod"));
        // A grade in one cell and an observation in another: the 2 modifications named in the
        // question.
        typeInto(grid, 0, 0, 0, QStringLiteral("11"));
        typeInto(grid, 1, 1, 1, QStringLiteral("Bien"));

        m_fixture->dialogs().confirmAnswers << false;
        term->input()->setCurrentIndex(1);
        QCOMPARE(m_fixture->dialogs().questions.last(),
                 QStringLiteral("Abandonner les 2 modification(s) non enregistrée(s) ?"));
        // The combo box had already moved to the second term when the question came, so a refusal
        // has to put it back as well as keep the page's own term.
        QCOMPARE(term->input()->currentText(), QStringLiteral("Trimestre 1"));
        QCOMPARE(m_page->chosenPeriod(), QStringLiteral("Trimestre 1"));
        QCOMPARE(text(grid, 0, 0, 0), QStringLiteral("11"));

        // Refused on the way out too: the page, and what it holds, stay.
        m_fixture->dialogs().confirmAnswers << false << false << false;
        m_fixture->open(QStringLiteral("classes"));
        QCOMPARE(m_fixture->frame().currentPageKey(), QStringLiteral("grades"));
        QCOMPARE(m_fixture->frame().currentPage(), m_page);
        // A refused refresh must not even start loading, so the number of requests is compared
        // after all the attempts.
        const size_t sent = m_fixture->sent().size();
        click(m_fixture->frame().topBar()->refreshButton());
        m_fixture->settle();
        QCOMPARE(text(grid, 0, 0, 0), QStringLiteral("11"));
        QVERIFY(!m_fixture->frame().mayClose());
        QCOMPARE(m_fixture->sent().size(), sent);
        // The refused term change and the three ways out, one question each.
        QCOMPARE(m_fixture->dialogs().questions.size(), 4);

        // Accepted: the term changes and what was typed is gone.
        QCoreApplication::processEvents();  // another user action
        m_fixture->dialogs().confirmAnswers << true;
        term->input()->setCurrentIndex(1);
        QCOMPARE(m_page->chosenPeriod(), QStringLiteral("Trimestre 2"));
        QCOMPARE(text(grid, 0, 0, 0), QString());
        // Going back to the first term does not bring the typed 11 back: accepting dropped it and
        // did not set it aside.
        term->input()->setCurrentIndex(0);
        QCOMPARE(text(grid, 0, 0, 0), QString());
        QCOMPARE(m_fixture->dialogs().questions.size(), 5);  // nothing typed: no question
        QVERIFY(m_fixture->frame().mayClose());
        QVERIFY(m_fixture->dialogs().unexpected.isEmpty());
    }

    // Closing the window is leaving the page too.
    void closingTheWindowAsksWhileGradesAreUnsaved()
    {
        open();
        ui::EntryGrid* grid = m_page->groupedGrid();
        typeInto(grid, 0, 0, 0, QStringLiteral("11"));
        ui::AppFrame& frame = m_fixture->frame();
        // The window takes the frame into its own widget tree, and a QWidget deletes its children.
        // That is why the frame is detached at the end, before the window goes out of scope;
        // otherwise it would be destroyed here and again by the fixture.
        auto window = std::make_unique<shell::MainWindow>(&frame);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        m_fixture->dialogs().confirmAnswers << false;
        // close() returns false when the window turns the close event down.
        QVERIFY(!window->close());
        QVERIFY(window->isVisible());
        QCOMPARE(m_fixture->dialogs().questions.last(),
                 QStringLiteral("Abandonner les 1 modification(s) non enregistrée(s) ?"));
        QCOMPARE(text(grid, 0, 0, 0), QStringLiteral("11"));

        m_fixture->dialogs().confirmAnswers << true;
        QVERIFY(window->close());
        QVERIFY(!window->isVisible());
        // One question for each attempt to close, so the refusal does not carry over to the second
        // one.
        QCOMPARE(m_fixture->dialogs().questions.size(), 2);
        // The fixture owns the frame.
        frame.setParent(nullptr);
    }

    // Grades typed while a save travels outlive the reload that follows it.
    void whatIsTypedDuringASaveIsKept()
    {
        open();
        ui::EntryGrid* grid = m_page->groupedGrid();
        typeInto(grid, 0, 0, 0, QStringLiteral("11"));
        // The bare click and not save(), which would wait for the answer: the lines up to the
        // settle run while the request is still on its way.
        click(m_page->findChild<QPushButton*>(QStringLiteral("saveGrades")));
        // Typed after the items were collected, so this 13 is not part of the save and must
        // survive the reload as an unsaved change.
        typeInto(grid, 1, 0, 0, QStringLiteral("13"));
        grid->setCurrentInput(grid->model()->index(2, 0), 0);
        QTest::keyClick(grid, '1');  // an editor still open when the reload comes
        m_fixture->settle();
        // Only the 11 had been typed when the button was clicked.
        QCOMPARE(m_fixture->frame().toastText(), QStringLiteral("1 note(s) enregistrée(s)."));
        QVERIFY(grid->openEditor());
        // Goes on in the same editor: the digit joins the 1 typed before the reload and gives 15,
        // which shows that the editor kept its content too.
        QTest::keyClick(grid->openEditor(), '5');
        QTest::keyClick(grid->openEditor(), Qt::Key_Return);
        QCOMPARE(text(grid, 0, 0, 0), QStringLiteral("11"));
        QCOMPARE(text(grid, 1, 0, 0), QStringLiteral("13"));
        QCOMPARE(text(grid, 2, 0, 0), QStringLiteral("15"));
        // The 13 and the 15; the 11 is saved and no longer counts.
        QCOMPARE(m_page->unsavedChanges(), 2);
    }

    // Tries every way to change a cell of a closed year: typing, Delete, F2, a mouse click and a
    // paste. The target is RAKOTO's FRANCAIS, which holds both a grade and an observation, so an
    // erasure would be noticed as well.
    void aClosedYearLeavesEveryInputReadOnly()
    {
        // The grades are stored first and the year is closed afterwards, so the page opens on a
        // closed year that has content.
        open([this](FrameFixture& f, School& s) {
            storeThree(f, s);
            f.sql("UPDATE academic_years SET is_closed=1");
        });
        auto* saveButton = m_page->findChild<QPushButton*>(QStringLiteral("saveGrades"));
        QVERIFY(!saveButton->isEnabled());
        // The casts give both models their common base type, which the braced list needs to have a
        // single element type.
        for (ui::EntryModel* model : {static_cast<ui::EntryModel*>(m_page->groupedModel()),
                                      static_cast<ui::EntryModel*>(m_page->studentModel())}) {
            // Without this check an empty model would skip the loops and pass without testing
            // anything.
            QVERIFY(model->rowCount() > 0);
            for (int r = 0; r < model->rowCount(); ++r) {
                for (int c = 0; c < model->columnCount(); ++c)
                    QVERIFY(!(model->flags(model->index(r, c)) & Qt::ItemIsEditable));
            }
        }
        ui::EntryGrid* grid = m_page->groupedGrid();
        grid->setFocus();
        grid->setCurrentInput(grid->model()->index(2, 0), 0);
        QTest::keyClick(grid, '9');
        QVERIFY(!grid->openEditor());
        QTest::keyClick(grid, Qt::Key_Delete);
        QTest::keyClick(grid, Qt::Key_F2);
        QVERIFY(!grid->openEditor());
        // Clicks the observation input of the current cell. The event goes to the viewport, which
        // is the widget that receives mouse events in a scrolling view.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->inputRect(grid->currentIndex(), 1).center());
        QVERIFY(!grid->openEditor());
        // A single line, which would be pasted without a question in an open year, so no dialog
        // could be what stops it.
        QApplication::clipboard()->setText(QStringLiteral("1\t2"));
        QTest::keySequence(grid, QKeySequence::Paste);
        QCOMPARE(text(grid, 2, 0, 0), QStringLiteral("12"));
        QCOMPARE(text(grid, 2, 0, 1), QStringLiteral("Bien"));
        QCOMPARE(m_page->unsavedChanges(), 0);
        // Ctrl+S still says why nothing is saved.
        const size_t sent = m_fixture->sent().size();
        // The button is disabled, but the shortcut still reaches the page, which explains the
        // refusal without sending a request.
        QTest::keySequence(grid, QKeySequence::Save);
        QCOMPARE(m_fixture->frame().toastText(), QStringLiteral("Année clôturée : modification impossible."));
        QCOMPARE(m_fixture->sent().size(), sent);
    }

    // Puts both models through the changes that insert, remove or replace rows and columns while
    // Qt's model testers listen. The few explicit checks confirm that the changes took place.
    void theModelsKeepTheirContract()
    {
        open([this](FrameFixture& f, School& s) { storeThree(f, s); });
        // Attached before the first change so that they see every signal from here on. In QtTest
        // mode a broken model rule is reported as a failure of this test.
        QAbstractItemModelTester grouped(m_page->groupedModel(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester student(m_page->studentModel(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
        typeInto(m_page->groupedGrid(), 1, 1, 0, QStringLiteral("10"));
        // The filter removes rows and columns and the empty search brings them back, which
        // exercises both directions of the change.
        search(QStringLiteral("ra"));
        search(QString());
        individual();
        m_page->findChild<ui::SelectField*>(QStringLiteral("gradePupil"))->input()->setCurrentIndex(1);
        typeInto(m_page->studentGrid(), 0, ui::StudentGradeModel::Grade, 0, QStringLiteral("16"));
        save();
        // Added behind the page's back, as is the removal of the subject below, so the models
        // learn of both together at the refresh.
        m_fixture->request("/students", "POST",
                           {{"last_name", "BEN"}, {"first_name", "Ali"}, {"class_id", m_school.classId}});
        m_fixture->request("/subjects/" + std::to_string(m_school.subject["SVT"].get<long long>()), "DELETE");
        m_fixture->dialogs().confirmAnswers << true;
        click(m_fixture->frame().topBar()->refreshButton());
        m_fixture->settle();
        // The three pupils of the class and the new BEN. The subject grid keeps FRANCAIS and MATHS
        // now that SVT is deleted.
        QCOMPARE(rowHeaders(m_page->groupedModel()).size(), 4);
        QCOMPARE(m_page->studentModel()->rowCount(), 2);
        // The second class has a single subject, so the individual grid shrinks to one row.
        m_page->findChild<ui::SelectField*>(QStringLiteral("gradeClass"))->input()->setCurrentIndex(1);
        QCOMPARE(m_page->studentModel()->rowCount(), 1);
    }
};

// Supplies main() with a QApplication, which widgets need. The moc output is included at the end
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(GradesPageTest)
#include "grades_page_test.moc"

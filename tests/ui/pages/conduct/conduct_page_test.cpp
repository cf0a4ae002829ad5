/*
 * Drives the conduct page through its frame by keyboard, clipboard and select fields, then checks
 * what the grid shows, what was sent, which dialogs appeared and what the database holds. open()
 * builds a fresh fixture with a small school, lets the test store data, and only then reloads and
 * opens the page, so the page shows that data. Edits go through the grid, and save() clicks the
 * button and waits for the frame to settle. lastItems() then turns the newest bulk request into
 * text lines that can be compared. The tests share the fixture, page pointer and school ids as
 * members, which hold only for the latest open().
 */
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <functional>

#include "ui/frame/app_frame.h"
#include "ui/pages/conduct/conduct_model.h"
#include "ui/pages/conduct/conduct_page.h"
#include "ui/support/frame_fixture.h"
#include "ui/support/waits.h"
#include "ui/widgets/entry_grid.h"
#include "ui/widgets/select_field.h"

using namespace kerovane;
using namespace kerovane::test;

namespace {

// Follows the left-to-right order of the grid: Tab moves and pasted blocks without a header depend
// on it, so a column moved on the page must move here too.
enum Column { Conduct, Absences, Delays, Appreciation };

// A class of two pupils (DAMA 001, then RABE 002) and an empty class.
struct School {
    // Ids stay in the Json form the server returned, so they go back into requests and compare
    // with request bodies without conversion.
    Json classId;
    Json emptyClassId;
    Json dama;
    Json rabe;
};

School makeSchool(FrameFixture& fixture)
{
    School school;
    // The select lists this class at index 0 and the empty one at index 1; choose("conductClass",
    // ...) counts on that order.
    school.classId = fixture.request("/classes", "POST", {{"name", "5ème"}, {"sort_order", 1}})["id"];
    school.emptyClassId = fixture.request("/classes", "POST", {{"name", "4ème"}, {"sort_order", 2}})["id"];
    // RABE is created before DAMA, yet the tests expect DAMA in row 0, so a page that listed
    // pupils in creation order would fail.
    school.rabe = fixture.request("/students", "POST",
                                  {{"last_name", "RABE"},
                                   {"first_name", "Zo"},
                                   {"matricule", "002"},
                                   {"class_id", school.classId}})["id"];
    school.dama = fixture.request("/students", "POST",
                                  {{"last_name", "DAMA"},
                                   {"first_name", "Lina"},
                                   {"matricule", "001"},
                                   {"class_id", school.classId}})["id"];
    return school;
}

// Builds one item of a /term-records/bulk body, with the same keys that lastItems() reads back.
Json record(const School& school, const Json& student, const char* period, const char* conduct, int absences,
            int delays, const char* appreciation)
{
    return {{"student_id", student},
            {"class_id", school.classId},
            {"period", period},
            {"conduct", conduct},
            {"absences", absences},
            {"delays", delays},
            {"general_appreciation", appreciation}};
}

// The items of the last term-record save, one line each.
QStringList lastItems(const FrameFixture& fixture, const School& school)
{
    // Walks backwards so the newest save is found first. The closed-year test expects "nothing
    // sent" although storeRecords() has posted to this same path, so sent() must not include
    // requests made through the fixture itself.
    for (auto it = fixture.sent().rbegin(); it != fixture.sent().rend(); ++it) {
        if (it->path != "/term-records/bulk")
            continue;
        QStringList lines;
        for (const Json& item : it->body["items"]) {
            // Whoever is not DAMA is labelled RABE, so this holds only for saves of the two-pupil
            // class.
            const QString who = item["student_id"] == school.dama ? QStringLiteral("DAMA") : QStringLiteral("RABE");
            // js() keeps the quotes around strings, which tells an empty text "" from a number;
            // the period is taken out as a plain string and has none. The class id prints as 1 in
            // the expected lines because each fixture starts afresh and creates that class first.
            lines << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                         .arg(who, js(item["class_id"]), QString::fromStdString(item["period"].get<std::string>()),
                              js(item["conduct"]), js(item["absences"]), js(item["delays"]),
                              js(item["general_appreciation"]));
        }
        return lines;
    }
    // Differs from an empty list, which means that a save was sent with no items.
    return {QStringLiteral("nothing sent")};
}

// Reads the value from the model, not from an editor, so a typed value has to be committed before
// it is looked up here.
QString text(ui::EntryGrid* grid, int row, int column)
{
    return grid->entryModel()->inputText(grid->model()->index(row, column), 0);
}

}  // namespace

class ConductPageTest : public QObject {
    Q_OBJECT
private:
    // Owns the whole environment. m_page is a plain pointer obtained from it and must not be used
    // once the fixture is reset.
    std::unique_ptr<FrameFixture> m_fixture;
    ui::ConductPage* m_page = nullptr;
    School m_school;

    // prepare runs when the school ids exist but before the reload, so whatever it stores or
    // changes is in place when the page opens.
    void open(std::function<void(FrameFixture&, School&)> prepare = {})
    {
        m_fixture = std::make_unique<FrameFixture>();
        m_school = makeSchool(*m_fixture);
        if (prepare)
            prepare(*m_fixture, m_school);
        m_fixture->reload();
        m_page = static_cast<ui::ConductPage*>(m_fixture->open(QStringLiteral("conduct")));
        m_page->window()->activateWindow();
        // Keyboard focus and the paste, undo and save shortcuts need an active window; without
        // this wait the key events could come too early.
        QVERIFY(QTest::qWaitForWindowActive(m_page->window()));
    }
    // Settling after the click lets the save finish, so callers can check toasts, alerts and
    // requests straight away.
    void save()
    {
        click(m_page->findChild<QPushButton*>(QStringLiteral("saveConduct")));
        m_fixture->settle();
    }
    void storeRecords(FrameFixture& f, School& s)
    {
        // Each pupil gets a record under a different period: DAMA has none under Annuel and RABE
        // none under Trimestre 1. Either period therefore shows one stored row beside one empty
        // row.
        f.request("/term-records/bulk", "POST",
                  {{"items", Json::array({record(s, s.dama, "Trimestre 1", "Bonne", 3, 1, "Sérieuse"),
                                          record(s, s.rabe, "Annuel", "Moyenne", 12, 4, "Année correcte")})}});
    }
    // Goes through the combo box, which signals only a real change: choosing the index already
    // selected does nothing.
    void choose(const char* select, int index)
    {
        m_page->findChild<ui::SelectField*>(QString::fromLatin1(select))->input()->setCurrentIndex(index);
    }

private slots:
    // Qt Test calls this after each test function, failed ones included, so no fixture lives on
    // into the next test.
    void cleanup() { m_fixture.reset(); }

    void theSaveSendsOneItemPerStudent()
    {
        // act edits the page between opening and saving; items is what lastItems() must return
        // afterwards, and name identifies the case in a failure message.
        struct Case {
            const char* name;
            std::function<void(ConductPageTest&)> act;
            QStringList items;
        };
        const Case cases[] = {
            {"right after opening, the stored record and an empty one",
             {},
             {"DAMA 1 Trimestre 1 \"Bonne\" 3 1 \"Sérieuse\"", "RABE 1 Trimestre 1 \"\" 0 0 \"\""}},
            {"a cleared count shows 0 at once and is saved as 0",
             [](ConductPageTest& t) {
                 ui::EntryGrid* grid = t.m_page->grid();
                 grid->setCurrentInput(grid->model()->index(0, Absences), 0);
                 QTest::keyClick(grid, Qt::Key_F2);
                 auto* editor = qobject_cast<QLineEdit*>(grid->openEditor());
                 QVERIFY(editor);
                 // The stored count is the single digit 3, so one Backspace empties the editor,
                 // which must fall back to 0 by itself.
                 QTest::keyClick(editor, Qt::Key_Backspace);
                 QCOMPARE(editor->text(), QStringLiteral("0"));
                 QTest::keyClick(editor, Qt::Key_Return);
                 QCOMPARE(text(grid, 0, Absences), QStringLiteral("0"));
                 grid->setCurrentInput(grid->model()->index(0, Delays), 0);
                 // Delete works on the cell without opening an editor and takes the stored 1 to 0,
                 // not to an empty text.
                 QTest::keyClick(grid, Qt::Key_Delete);
                 QCOMPARE(text(grid, 0, Delays), QStringLiteral("0"));
             },
             {"DAMA 1 Trimestre 1 \"Bonne\" 0 0 \"Sérieuse\"", "RABE 1 Trimestre 1 \"\" 0 0 \"\""}},
            {"counts corrected after a red one, conduct by its first letter, appreciation over several lines",
             [](ConductPageTest& t) {
                 ui::EntryGrid* grid = t.m_page->grid();
                 grid->setFocus();
                 grid->setCurrentInput(grid->model()->index(1, Conduct), 0);
                 QTest::keyClick(grid, 'm');
                 QCOMPARE(text(grid, 1, Conduct), QStringLiteral("Mauvaise"));
                 // The same letter again moves on to the next caption starting with it: Mauvaise
                 // first, then Moyenne.
                 QTest::keyClick(grid, 'm');
                 QCOMPARE(text(grid, 1, Conduct), QStringLiteral("Moyenne"));
                 QTest::keyClick(grid, Qt::Key_Tab);
                 // A digit typed on the grid opens the editor and becomes its first character, so
                 // the next keys make "4,7".
                 QTest::keyClick(grid, '4');
                 QTest::keyClicks(grid->openEditor(), ",7");
                 QVERIFY(grid->openEditor()->property("invalid").toBool());
                 // An invalid entry does not hold the keyboard: Tab still commits it and moves to
                 // Delays, while the model keeps the problem for that cell.
                 QTest::keyClick(grid->openEditor(), Qt::Key_Tab);
                 QVERIFY(!t.m_page->model()->problem(grid->model()->index(1, Absences), 0).isEmpty());
                 QTest::keyClick(grid, '2');
                 QTest::keyClick(grid->openEditor(), Qt::Key_Tab);
                 QTest::keyClick(grid, 'A');
                 QTest::keyClick(grid->openEditor(), Qt::Key_Return);  // a new line, not a move
                 QTest::keyClicks(grid->openEditor(), "B");
                 // Plain Return belongs to the text here, so Ctrl+Return is what commits a
                 // multi-line entry.
                 QTest::keyClick(grid->openEditor(), Qt::Key_Return, Qt::ControlModifier);
                 QCOMPARE(text(grid, 1, Appreciation), QStringLiteral("A\nB"));
                 grid->setCurrentInput(grid->model()->index(1, Absences), 0);
                 // Typing on the cell replaces the refused 4,7 instead of adding to it, so the two
                 // digits give 12 and the save can go through.
                 QTest::keyClick(grid, '1');
                 QTest::keyClicks(grid->openEditor(), "2");
                 QTest::keyClick(grid->openEditor(), Qt::Key_Tab);
                 grid->setCurrentInput(grid->model()->index(0, Conduct), 0);
                 QTest::keyClick(grid, Qt::Key_Delete);
                 QCOMPARE(text(grid, 0, Conduct), QString());
             },
             {"DAMA 1 Trimestre 1 \"\" 3 1 \"Sérieuse\"", "RABE 1 Trimestre 1 \"Moyenne\" 12 2 \"A\\nB\""}},
            {"Annuel reads and saves the records stored under Annuel",
             [](ConductPageTest& t) {
                 t.choose("conductPeriod", 3);
                 ui::EntryGrid* grid = t.m_page->grid();
                 QCOMPARE(text(grid, 1, Conduct), QStringLiteral("Moyenne"));
                 QCOMPARE(text(grid, 1, Absences), QStringLiteral("12"));
                 // DAMA has 3 absences under Trimestre 1; a 0 here shows that nothing was carried
                 // over from the period displayed before.
                 QCOMPARE(text(grid, 0, Absences), QStringLiteral("0"));
                 QCOMPARE(text(grid, 1, Appreciation), QStringLiteral("Année correcte"));
             },
             {"DAMA 1 Annuel \"\" 0 0 \"\"", "RABE 1 Annuel \"Moyenne\" 12 4 \"Année correcte\""}},
            {"a class without pupils: no row, an empty list",
             [](ConductPageTest& t) {
                 t.choose("conductClass", 1);
                 QCOMPARE(t.m_page->model()->rowCount(), 0);
             },
             {}},
        };
        for (const Case& c : cases) {
            open([this](FrameFixture& f, School& s) { storeRecords(f, s); });
            // The first case has no act, and calling an empty std::function would throw.
            if (c.act)
                c.act(*this);
            save();
            QVERIFY2(m_fixture->frame().toastText() ==
                         QStringLiteral("Conduite, assiduité et appréciations enregistrées."),
                     c.name);
            const QStringList items = lastItems(*m_fixture, m_school);
            QVERIFY2(items == c.items, qPrintable(QStringLiteral("%1: %2").arg(c.name, items.join(" | "))));
            // Assigning a new fixture in open() would build it before the old one is destroyed, so
            // the old one is dropped here first.
            m_fixture.reset();
        }
    }

    // Absences and lateness are whole numbers a school can reach: anything
    // else stops the whole save, named, with the keyboard on the first.
    void aSaveWithACountThatIsNotAWholeNumberIsRefusedWhole()
    {
        // Both bounds are covered: 500 passes and 501 does not. A decimal comma is accepted when
        // the value is whole, as in 12,0, and so are spaces around the number.
        const struct {
            const char* typed;
            bool refused;
        } cases[] = {{"abc-3", true}, {"4,7", true},   {"-2", true},  {"501", true},
                     {"500", false},  {"12,0", false}, {" 7 ", false}};
        for (const auto& c : cases) {
            open();
            ui::EntryGrid* grid = m_page->grid();
            grid->setFocus();
            grid->setCurrentInput(grid->model()->index(1, Delays), 0);
            for (const char key : std::string(c.typed)) {
                // The first character goes to the grid and opens the editor, the others go to that
                // editor, so the target is looked up again for each key.
                QWidget* target = grid->openEditor() ? grid->openEditor() : static_cast<QWidget*>(grid);
                QTest::keyClick(target, key);
            }
            QTest::keyClick(grid->openEditor(), Qt::Key_Tab);
            // Moves away from the faulty cell, so that finding it current again after the refusal
            // proves the page went back to it.
            grid->setCurrentInput(grid->model()->index(0, Conduct), 0);
            // Opening the page may already have sent requests, so the test compares counts instead
            // of expecting an empty list.
            const size_t sentBefore = m_fixture->sent().size();
            save();
            if (!c.refused) {
                QVERIFY2(m_fixture->dialogs().alerts.isEmpty(), c.typed);
                QVERIFY2(m_fixture->sent().size() > sentBefore, c.typed);
                m_fixture.reset();
                continue;
            }
            QVERIFY2(m_fixture->sent().size() == sentBefore, c.typed);
            QCOMPARE(m_fixture->dialogs().alerts.size(), 1);
            // Only the end of the alert is fixed: pupil, column and the text exactly as typed, for
            // example « 4,7 » with its comma.
            QVERIFY2(m_fixture->dialogs().alerts.front().endsWith(
                         QStringLiteral("\nRABE Zo, Retard : « %1 » n'est pas un nombre entier de 0 à 500.")
                             .arg(QString::fromLatin1(c.typed))),
                     qPrintable(m_fixture->dialogs().alerts.front()));
            QCOMPARE(text(grid, 1, Delays), QString::fromLatin1(c.typed));
            QVERIFY(grid->hasFocus());
            QCOMPARE(grid->currentIndex(), grid->model()->index(1, Delays));
            m_fixture.reset();
        }
    }

    void savedRecordsAreStoredAsTheStoreReadsThem()
    {
        open([this](FrameFixture& f, School& s) { storeRecords(f, s); });
        ui::EntryGrid* grid = m_page->grid();
        QCOMPARE(grid->model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("DAMA Lina"));
        QCOMPARE(grid->model()->headerData(0, Qt::Vertical, ui::EntryModel::kSecondLineRole).toString(),
                 QStringLiteral("001"));
        QCOMPARE(text(grid, 0, Absences), QStringLiteral("3"));
        QCOMPARE(text(grid, 1, Absences), QStringLiteral("0"));  // no record: 0
        grid->setCurrentInput(grid->model()->index(1, Conduct), 0);
        // Without a header the block fills the row from the current cell: "bonne" matches its
        // caption whatever the case, "4,0" becomes 4, and the empty third field leaves the delays
        // at 0.
        QApplication::clipboard()->setText(QStringLiteral("bonne\t4,0\t\tTrès bien\n"));
        QTest::keySequence(grid, QKeySequence::Paste);
        QCOMPARE(text(grid, 1, Conduct), QStringLiteral("Bonne"));
        // The counter goes by pupil, not by cell: three values changed in RABE's row, and it still
        // shows 1.
        QCOMPARE(m_page->findChild<QLabel*>(QStringLiteral("unsavedCount"))->text(),
                 QStringLiteral("1 modification(s) non enregistrée(s)"));
        save();
        // Queries the table itself, so the check covers the stored form, a number 4 and not the
        // pasted "4,0".
        QCOMPARE(js(m_fixture->sql("SELECT conduct, absences, delays, general_appreciation FROM term_records "
                                   "WHERE student_id=? AND period='Trimestre 1'",
                                   Json::array({m_school.rabe}))),
                 js(Json::parse(
                     R"([{"conduct":"Bonne","absences":4,"delays":0,"general_appreciation":"Très bien"}])")));
        QCOMPARE(text(grid, 1, Absences), QStringLiteral("4"));
        QCOMPARE(m_page->findChild<QLabel*>(QStringLiteral("unsavedCount"))->text(),
                 QStringLiteral("Tout est enregistré"));
    }

    // A class list with a header: pupils by matricule, columns by name
    // (plurals and case too), a select by its caption; an empty count over a
    // stored one is asked first.
    void aPastedClassListGoesToItsPupilsAndColumns()
    {
        open([this](FrameFixture& f, School& s) { storeRecords(f, s); });
        ui::EntryGrid* grid = m_page->grid();
        grid->setFocus();
        // The current cell is in the last column of DAMA's row, yet the header and matricules
        // decide where values go, not this position.
        grid->setCurrentInput(grid->model()->index(0, Appreciation), 0);
        // The question is asked while the paste is being handled, so its answer has to be queued
        // beforehand.
        m_fixture->dialogs().confirmAnswers << false;
        QApplication::clipboard()->setText(QStringLiteral("Matricule\tNom et prénoms\tAbsences\tCONDUITE\tRetards\n"
                                                          "002\tRABE Zo\t2\tbonne\t1\n"
                                                          "001\tDAMA Lina\t\tMoyenne\t5\n"));
        QTest::keySequence(grid, QKeySequence::Paste);
        // Just one value is at stake: DAMA's stored 3 absences against the empty field in the 001
        // line. Refusing keeps that 3, while the rest of the block is still applied.
        QCOMPARE(m_fixture->dialogs().questions,
                 QStringList({"Effacer 1 valeur(s) déjà saisie(s) par des cases vides du bloc ?"}));
        QCOMPARE(text(grid, 0, Conduct), QStringLiteral("Moyenne"));
        QCOMPARE(text(grid, 0, Absences), QStringLiteral("3"));  // kept
        QCOMPARE(text(grid, 0, Delays), QStringLiteral("5"));
        QCOMPARE(text(grid, 1, Conduct), QStringLiteral("Bonne"));
        QCOMPARE(text(grid, 1, Absences), QStringLiteral("2"));
        QCOMPARE(text(grid, 1, Delays), QStringLiteral("1"));
        QCOMPARE(text(grid, 1, Appreciation), QString());
        QCOMPARE(m_page->unsavedChanges(), 2);
        QVERIFY(m_fixture->dialogs().alerts.isEmpty());
        // A single undo takes back the whole block, both rows at once, and the unsaved count
        // returns to 0.
        QTest::keySequence(grid, QKeySequence::Undo);
        QCOMPARE(text(grid, 0, Conduct), QStringLiteral("Bonne"));
        QCOMPARE(text(grid, 0, Delays), QStringLiteral("1"));
        QCOMPARE(text(grid, 1, Conduct), QString());
        QCOMPARE(m_page->unsavedChanges(), 0);
    }

    void theConductListOpensFromTheKeyboard()
    {
        open();
        ui::EntryGrid* grid = m_page->grid();
        grid->setFocus();
        grid->setCurrentInput(grid->model()->index(0, Conduct), 0);
        QTest::keyClick(grid, Qt::Key_Space);
        QMenu* menu = nullptr;
        // The assignment inside the condition leaves menu pointing at the visible menu for the
        // lines below.
        KEROVANE_WAIT_VERIFY((menu = grid->findChild<QMenu*>()) && menu->isVisible());
        QStringList captions;
        for (QAction* action : menu->actions())
            captions << action->text();
        QCOMPARE(captions, QStringList({"-", "Mauvaise", "Moyenne", "Bonne"}));
        // Index 3 is Bonne, after the "-" entry that stands for no conduct. trigger() bypasses the
        // menu's own click handling, so the menu is closed separately.
        menu->actions()[3]->trigger();
        menu->close();
        QCOMPARE(text(grid, 0, Conduct), QStringLiteral("Bonne"));
    }

    void aPeriodChangeAsksBeforeDroppingWhatWasTyped()
    {
        open();
        ui::EntryGrid* grid = m_page->grid();
        grid->setCurrentInput(grid->model()->index(0, Appreciation), 0);
        QTest::keyClick(grid, 'S');
        QTest::keyClick(grid->openEditor(), Qt::Key_Tab);
        m_fixture->dialogs().confirmAnswers << false;
        choose("conductPeriod", 1);
        QCOMPARE(m_fixture->dialogs().questions.last(),
                 QStringLiteral("Abandonner les 1 modification(s) non enregistrée(s) ?"));
        // Refusing must also put the select back on the old period, otherwise it would name a
        // period other than the one whose rows are shown.
        QCOMPARE(m_page->findChild<ui::SelectField*>(QStringLiteral("conductPeriod"))->input()->currentIndex(), 0);
        QCOMPARE(text(grid, 0, Appreciation), QStringLiteral("S"));
        QCoreApplication::processEvents();  // another user action
        m_fixture->dialogs().confirmAnswers << true;
        choose("conductPeriod", 1);
        // Nothing is stored under the new period, so an empty cell shows that the typed S was
        // dropped and not carried along.
        QCOMPARE(text(grid, 0, Appreciation), QString());
        QCOMPARE(m_page->unsavedChanges(), 0);
    }

    void aClosedYearLeavesEveryInputReadOnly()
    {
        open([this](FrameFixture& f, School& s) {
            storeRecords(f, s);
            // Closes every year in the database, after the records are stored and before the page
            // loads.
            f.sql("UPDATE academic_years SET is_closed=1");
        });
        QVERIFY(!m_page->findChild<QPushButton*>(QStringLiteral("saveConduct"))->isEnabled());
        ui::ConductModel* model = m_page->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            for (int c = 0; c < model->columnCount(); ++c)
                QVERIFY(!(model->flags(model->index(r, c)) & Qt::ItemIsEditable));
        }
        ui::EntryGrid* grid = m_page->grid();
        grid->setFocus();
        grid->setCurrentInput(grid->model()->index(0, Conduct), 0);
        // On an open year these keys would pick Mauvaise and open the list. Trying them checks the
        // grid itself, beyond the flags reported by the model.
        QTest::keyClick(grid, 'm');
        QTest::keyClick(grid, Qt::Key_Space);
        QVERIFY(!grid->findChild<QMenu*>());
        QTest::keyClick(grid, Qt::Key_Tab);
        QTest::keyClick(grid, '5');
        QVERIFY(!grid->openEditor());
        QCOMPARE(text(grid, 0, Conduct), QStringLiteral("Bonne"));
        QCOMPARE(text(grid, 0, Absences), QStringLiteral("3"));
        // The button is disabled, but the shortcut still gets an answer: a toast giving the
        // reason, and no request.
        QTest::keySequence(grid, QKeySequence::Save);
        QCOMPARE(m_fixture->frame().toastText(), QStringLiteral("Année clôturée : modification impossible."));
        QCOMPARE(lastItems(*m_fixture, m_school), QStringList({"nothing sent"}));
    }

    void theModelKeepsItsContract()
    {
        open([this](FrameFixture& f, School& s) { storeRecords(f, s); });
        // Stays attached to the model for the rest of the test and reports a broken model rule as
        // a test failure, so the steps below edit, empty, refill and grow the rows under its
        // watch.
        QAbstractItemModelTester tester(m_page->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        ui::EntryGrid* grid = m_page->grid();
        grid->setCurrentInput(grid->model()->index(1, Delays), 0);
        QTest::keyClick(grid, '2');
        QTest::keyClick(grid->openEditor(), Qt::Key_Return);
        save();
        // Comes after the save, so no unsaved value is left to ask about. The rows go from two to
        // none and back to two.
        choose("conductClass", 1);
        choose("conductClass", 0);
        m_fixture->request("/students", "POST",
                           {{"last_name", "ABEL"}, {"first_name", "Noé"}, {"class_id", m_school.classId}});
        m_fixture->reload();
        QCOMPARE(m_page->model()->rowCount(), 3);
        // ABEL takes a place ahead of the others, so the 2 saved for RABE in row 1 must now be
        // found in row 2.
        QCOMPARE(text(grid, 2, Delays), QStringLiteral("2"));
    }
};

// Supplies main() with a QApplication and runs the private slots as tests. The moc include below
// is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(ConductPageTest)
#include "conduct_page_test.moc"

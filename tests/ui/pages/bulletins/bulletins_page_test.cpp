/*
 * Takes the bulletins page from computing a class to generating its PDF or ZIP files, filing the
 * cards in the bank and offering the result for saving. Helpers write classes, pupils and grades
 * into a fresh database, open the page and work its fields with keys and clicks. A test queues its
 * save answers, clicks, waits until the page is no longer busy, then compares the computed set,
 * the saved files, the toast and the bank. Two rules run through the tests: a set that no longer
 * matches the chosen class or period is computed again before generating, and cards are banked
 * before a file is offered.
 */
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QWheelEvent>

#include <functional>

#include "ui/frame/app_frame.h"
#include "ui/pages/bulletins/bulletin_list_model.h"
#include "ui/pages/bulletins/bulletin_list_view.h"
#include "ui/pages/bulletins/bulletin_preview.h"
#include "ui/pages/bulletins/bulletins_page.h"
#include "ui/pages/bulletins/class_check_panel.h"
#include "ui/pages/grades/grades_page.h"
#include "ui/support/frame_fixture.h"
#include "ui/support/waits.h"
#include "ui/widgets/card_view.h"
#include "ui/widgets/select_field.h"

using namespace kerovane;
using namespace kerovane::test;

namespace {

// Holds bare pointers and copies nothing, so the names must outlive it. The tests use string
// literals.
struct Student {
    const char* last;
    const char* first;
};

// A class of the active year with its pupils, subjects (coefficient 1) and
// first-term grades, written straight into the database.
long long addClass(FrameFixture& fixture, const std::string& name, const std::vector<Student>& students, int subjects,
                   const std::function<double(int student, int subject)>& grade)
{
    // The class itself is made through a request; its pupils, subjects and grades follow as plain
    // SQL because they need its id.
    const long long id = fixture.request("/classes", "POST", {{"name", name}, {"cycle", "CYCLE SECONDAIRE"}})["id"];
    // Enrolments store the year by its name, so the active year's name is looked up and not its
    // id.
    const std::string year = fixture.sql("SELECT name FROM academic_years WHERE is_active=1")[0]["name"];
    std::vector<long long> subjectIds;
    for (int s = 0; s < subjects; ++s) {
        fixture.sql("INSERT INTO subjects (class_id, name, coefficient, sort_order) VALUES (?, ?, 1, ?)",
                    Json::array({id, "Matière " + std::to_string(s + 1), s}));
        // The highest id is that of the row just inserted, since nothing else writes to the
        // fixture's database meanwhile.
        subjectIds.push_back(fixture.sql("SELECT MAX(id) AS id FROM subjects")[0]["id"]);
    }
    // With no students the loop does nothing and the class keeps its subjects alone, which the
    // case of a class without pupils relies on.
    for (size_t p = 0; p < students.size(); ++p) {
        // The matricule is the class name and the position from 1, such as "3ème A/B-2", which
        // keeps it distinct between the classes of a test.
        fixture.sql("INSERT INTO students (last_name, first_name, matricule) VALUES (?, ?, ?)",
                    Json::array({students[p].last, students[p].first, name + "-" + std::to_string(p + 1)}));
        const long long student = fixture.sql("SELECT MAX(id) AS id FROM students")[0]["id"];
        fixture.sql("INSERT INTO enrollments (student_id, class_id, school_year) VALUES (?, ?, ?)",
                    Json::array({student, id, year}));
        // Grades go into Trimestre 1 alone, so the other terms start empty. The callback gets both
        // positions counted from 0, in the order of the lists given.
        for (int s = 0; s < subjects; ++s)
            fixture.sql("INSERT INTO grades (student_id, class_id, subject_id, period, grade) VALUES (?, ?, ?, "
                        "'Trimestre 1', ?)",
                        Json::array({student, id, subjectIds[static_cast<size_t>(s)], grade(static_cast<int>(p), s)}));
    }
    return id;
}

// RABE has 14 and 15, average 14.5 and rank 1; ANDRY has 11 twice, average 11 and rank 2. The list
// is in alphabetical order, so row 0 is ANDRY, the second in rank. The slash in the class name is
// there for the file names, which cannot hold one.
long long addTwoStudentClass(FrameFixture& fixture)
{
    return addClass(fixture, "3ème A/B", {{"RABE", "Soa"}, {"ANDRY", "Élodie"}}, 2,
                    [](int student, int subject) { return student == 0 ? 14.0 + subject : 11.0; });
}

// For tests with at least one class: without any, nothing is computed on opening and the wait ends
// in qFatal. The reload comes first so that the frame knows the classes written behind it.
ui::BulletinsPage* openComputed(FrameFixture& fixture)
{
    fixture.reload();
    auto* page = qobject_cast<ui::BulletinsPage*>(fixture.open(QStringLiteral("bulletins")));
    if (!page)
        qFatal("no bulletin page");
    // It computes the first class on opening.
    if (!QTest::qWaitFor([page] { return page->computedSet() != nullptr; }, kerovane::test::kHangGuardMs))
        qFatal("the first computation did not arrive");
    return page;
}

QPushButton* button(QWidget* page, const char* name)
{
    return page->findChild<QPushButton*>(QString::fromLatin1(name));
}

// Walks to the value with the arrow keys as a user would, so the page also sees each entry passed
// on the way. The value must be one of the entries: findData answers -1 for an unknown one, and
// the Up key cannot go below 0.
void choose(ui::SelectField* select, const QString& value)
{
    QComboBox* box = select->input();
    box->setFocus();
    const int target = box->findData(value);
    while (box->currentIndex() < target)
        QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > target)
        QTest::keyClick(box, Qt::Key_Up);
}

ui::SelectField* select(QWidget* page, const char* name)
{
    // Null when no field has that name, so a test must name one the page really has.
    return page->findChild<ui::SelectField*>(QString::fromLatin1(name));
}

long long bankCount(FrameFixture& fixture)
{
    return fixture.sql("SELECT COUNT(*) AS n FROM bulletin_bank")[0]["n"];
}

// Waits until the generation under way has ended.
void waitForGeneration(FrameFixture& fixture, ui::BulletinsPage* page)
{
    // The end of the work is not yet the end of its effects: settling afterwards lets the pending
    // replies in before the tests compare.
    KEROVANE_WAIT_VERIFY(!page->busy());
    fixture.settle();
}

// The answer of a user who saved under this path. The page takes the folder it later offers to
// open from it.
ui::SaveResult savedAs(const QString& path)
{
    ui::SaveResult result;
    result.outcome = ui::SaveOutcome::Saved;
    result.path = path;
    return result;
}

}  // namespace

class BulletinsPageTest : public QObject {
    Q_OBJECT
private slots:
    // The page's edge cases, each on a fresh database.
    void edgeCases()
    {
        // One state of the database and what the page must show for it. prepare runs before the
        // page opens, check once it has settled.
        struct Case {
            const char* name;
            std::function<void(FrameFixture&)> prepare;
            std::function<void(FrameFixture&, ui::BulletinsPage*)> check;
        };
        const Case cases[] = {
            {"no class at all: only the title and the controls", [](FrameFixture&) {},
             [](FrameFixture& fixture, ui::BulletinsPage* page) {
                 // Nothing to compute from, so there is no set, and what depends on one is hidden.
                 // The compute button stays usable, as it is what tells the user to create a
                 // class.
                 QVERIFY(!page->computedSet());
                 QVERIFY(!page->findChild<QWidget*>(QStringLiteral("bulletinColumns"))->isVisible());
                 QVERIFY(!button(page, "zipButton")->isVisible());
                 QVERIFY(!button(page, "classPdfButton")->isVisible());
                 QVERIFY(button(page, "computeButton")->isEnabled());
                 click(button(page, "computeButton"));
                 fixture.settle();
                 QCOMPARE(fixture.frame().toastText(), QStringLiteral("Veuillez créer ou choisir une classe."));
             }},
            {"a class without pupils: heading only, no bulletin, each generation says why it makes nothing",
             [](FrameFixture& fixture) { addClass(fixture, "Vide", {}, 2, [](int, int) { return 10.0; }); },
             [](FrameFixture& fixture, ui::BulletinsPage* page) {
                 // The class is computed all the same, which is why the generation buttons show
                 // here, unlike with no class at all.
                 QCOMPARE(page->list()->model()->rowCount(), 0);
                 QVERIFY(page->findChild<QLabel*>(QStringLiteral("noBulletin"))->isVisible());
                 QCOMPARE(page->findChild<QLabel*>(QStringLiteral("noBulletin"))->text(),
                          QStringLiteral("Aucun bulletin."));
                 QVERIFY(!button(page, "studentPdfButton")->isVisible());
                 for (const char* name : {"zipButton", "classPdfButton"}) {
                     QVERIFY2(button(page, name)->isVisible(), name);
                     // The toast is emptied first, so the text compared below comes from this
                     // click and not from the previous one.
                     fixture.frame().notify(QString());
                     click(button(page, name));
                     fixture.settle();
                     QVERIFY2(!page->busy(), name);
                     QCOMPARE(fixture.frame().toastText(), QStringLiteral("Aucun élève inscrit dans cette classe."));
                     QVERIFY2(button(page, name)->isEnabled(), name);
                 }
                 // The same from a stale set: computed first, then said.
                 choose(select(page, "field_period"), QStringLiteral("Trimestre 2"));
                 fixture.frame().notify(QString());
                 click(button(page, "classPdfButton"));
                 KEROVANE_WAIT_VERIFY(!page->busy());
                 fixture.settle();
                 // The set has moved to Trimestre 2, which shows that the computation took place
                 // before the refusal.
                 QCOMPARE(js((*page->computedSet())["period"]), js("Trimestre 2"));
                 QCOMPARE(fixture.frame().toastText(), QStringLiteral("Aucun élève inscrit dans cette classe."));
                 QVERIFY(fixture.dialogs().saved.isEmpty());
                 QCOMPARE(bankCount(fixture), 0);
             }},
            {"more subjects than table rows: the preview shows the first ten",
             [](FrameFixture& fixture) {
                 // Twelve subjects, two more than the preview has rows for.
                 addClass(fixture, "Chargée", {{"RABE", "Soa"}}, 12, [](int, int s) { return 8.0 + s; });
             },
             [](FrameFixture&, ui::BulletinsPage* page) {
                 const auto& cells = page->preview()->tableCells();
                 // Two heading rows and ten subjects make twelve rows, so the last one, at index
                 // 11, holds MATIÈRE 10.
                 QCOMPARE(int(cells.size()), 2 + 10);
                 QCOMPARE(cells[0], QStringList{QStringLiteral("TRIMESTRE I")});
                 QCOMPARE(cells[1].first(), QStringLiteral("MATIERES"));
                 QCOMPARE(cells[2].first(), QStringLiteral("MATIÈRE 1"));
                 QCOMPARE(cells[11].first(), QStringLiteral("MATIÈRE 10"));
                 for (const QStringList& row : cells)
                     QVERIFY(!row.contains(QStringLiteral("MATIÈRE 11")));
             }},
            {"12.5 reads 12.50 / 20 in the list and 12,50 in the preview",
             [](FrameFixture& fixture) {
                 // The class average is (12.5 + 9) / 2 = 10.75 and the best is 12.5, the figures
                 // the summary shows below.
                 addClass(fixture, "Demi", {{"RABE", "Soa"}, {"ZO", "Be"}}, 1,
                          [](int p, int) { return p == 0 ? 12.5 : 9.0; });
             },
             [](FrameFixture&, ui::BulletinsPage* page) {
                 const QModelIndex first = page->list()->model()->index(0, 0);
                 QCOMPARE(first.data().toString(), QStringLiteral("RABE Soa"));
                 // The list writes the decimal point, the preview a comma.
                 QCOMPARE(first.data(ui::BulletinListModel::AverageRole).toString(), QStringLiteral("12.50 / 20"));
                 QCOMPARE(first.data(ui::BulletinListModel::RankRole).toString(), QStringLiteral("Rang 1"));
                 QCOMPARE(page->chosenRow(), 0);
                 QCOMPARE(page->preview()->summaryTexts(),
                          (QStringList{QStringLiteral("Moyenne : 12,50 / 20"), QStringLiteral("Rang : 1"),
                                       QStringLiteral("Moyenne classe : 10,75"),
                                       QStringLiteral("Meilleure moyenne : 12,50")}));
             }},
            {"A4 then A3 without recomputing: the second file is drawn and named in A3", addTwoStudentClass,
             [](FrameFixture& fixture, ui::BulletinsPage* page) {
                 // The address is kept to compare with later: still the same after the second file
                 // means that the change of format did not bring a new set.
                 const Json* set = page->computedSet();
                 // The answers are used in the order queued, one for each file.
                 fixture.dialogs().saveAnswers << savedAs(QStringLiteral("/tmp/a.pdf"))
                                               << savedAs(QStringLiteral("/tmp/b.pdf"));
                 click(button(page, "studentPdfButton"));
                 waitForGeneration(fixture, page);
                 choose(select(page, "field_format"), QStringLiteral("A3"));
                 QCOMPARE(page->chosenFormat(), QStringLiteral("A3"));
                 click(button(page, "studentPdfButton"));
                 waitForGeneration(fixture, page);
                 QCOMPARE(page->computedSet(), set);
                 const auto& saved = fixture.dialogs().saved;
                 QCOMPARE(saved.size(), 2);
                 QCOMPARE(saved[0].name, QStringLiteral("bulletin_ANDRY_Élodie_Trimestre_1_A4.pdf"));
                 QCOMPARE(saved[1].name, QStringLiteral("bulletin_ANDRY_Élodie_Trimestre_1_A3.pdf"));
                 // Matches a page 841.89 points wide and about 1190.5 high, which is A3 upright.
                 // The spaces are left free, as a PDF may write them differently.
                 const QRegularExpression a3(QStringLiteral("MediaBox\\s*\\[\\s*0\\s+0\\s+841\\.89\\d*\\s+1190\\.5"));
                 // Latin-1 turns each byte into one character, so the compressed parts of the file
                 // cannot upset the search.
                 QVERIFY(!a3.match(QString::fromLatin1(saved[0].bytes)).hasMatch());
                 QVERIFY(a3.match(QString::fromLatin1(saved[1].bytes)).hasMatch());
             }},
            {"another period chosen without recomputing: that period is computed, then generated", addTwoStudentClass,
             [](FrameFixture& fixture, ui::BulletinsPage* page) {
                 choose(select(page, "field_period"), QStringLiteral("Annuel"));
                 fixture.settle();
                 // Choosing a period alone leaves the old set in place.
                 QCOMPARE(js((*page->computedSet())["period"]), js("Trimestre 1"));
                 // The number of requests so far is also the index of the first one the click will
                 // send.
                 const size_t before = fixture.sent().size();
                 fixture.dialogs().saveAnswers << savedAs(QStringLiteral("/tmp/classe.zip"));
                 click(button(page, "zipButton"));
                 waitForGeneration(fixture, page);
                 // rfind from position 0 finds the text at the very start or not at all, so this
                 // checks how the path begins.
                 QCOMPARE(fixture.sent().at(before).path.rfind("/bulletins?", 0), size_t(0));
                 QVERIFY(
                     QString::fromStdString(fixture.sent().at(before).path).endsWith(QStringLiteral("period=Annuel")));
                 QCOMPARE(js((*page->computedSet())["period"]), js("Annuel"));
                 QCOMPARE(page->preview()->tableCells()[0], QStringList{QStringLiteral("ANNUEL")});
                 QCOMPARE(fixture.dialogs().saved.size(), 1);
                 // The name is made fit for a file: spaces become underscores and the slash a
                 // hyphen, so "3ème A/B" gives "3ème_A-B".
                 QCOMPARE(fixture.dialogs().saved[0].name, QStringLiteral("bulletins_3ème_A-B_Annuel_A4.zip"));
                 // Nothing of Trimestre 1, the period shown when the button was clicked, has gone
                 // into the bank.
                 QCOMPARE(js(fixture.sql("SELECT DISTINCT period FROM bulletin_bank")),
                          js(Json::parse(R"([{"period": "Annuel"}])")));
             }},
            {"a closed year disables both generations, computing still works",
             [](FrameFixture& fixture) {
                 addTwoStudentClass(fixture);
                 // Set before the page opens, so it starts out knowing that the year is closed.
                 fixture.sql("UPDATE academic_years SET is_closed=1 WHERE is_active=1");
             },
             [](FrameFixture& fixture, ui::BulletinsPage* page) {
                 auto* note = page->findChild<QLabel*>(QStringLiteral("closedYearNote"));
                 QVERIFY(note->isVisible());
                 QCOMPARE(note->text(), QStringLiteral("Année clôturée : les nouveaux bulletins ne peuvent plus être "
                                                       "enregistrés. Consultez la banque de bulletin."));
                 for (const char* name : {"zipButton", "classPdfButton", "studentPdfButton"}) {
                     // Shown but disabled: the user sees what exists, and the note says why it
                     // cannot be used.
                     QVERIFY2(button(page, name)->isVisible(), name);
                     QVERIFY2(!button(page, name)->isEnabled(), name);
                 }
                 QVERIFY(button(page, "computeButton")->isEnabled());
                 // Opening has already said "Bulletins calculés.", so the toast is emptied to
                 // catch the one of this click.
                 fixture.frame().notify(QString());
                 click(button(page, "computeButton"));
                 fixture.settle();
                 QCOMPARE(fixture.frame().toastText(), QStringLiteral("Bulletins calculés."));
                 QCOMPARE(page->list()->model()->rowCount(), 2);
                 QVERIFY(page->preview()->isVisible());
             }},
        };
        for (const Case& c : cases) {
            FrameFixture fixture;
            c.prepare(fixture);
            fixture.reload();
            auto* page = qobject_cast<ui::BulletinsPage*>(fixture.open(QStringLiteral("bulletins")));
            QVERIFY(page);
            // Replies to the opening's requests can start further work; the second call waits for
            // that too.
            fixture.settle();
            fixture.settle();
            c.check(fixture, page);
            // A failed check inside the lambda leaves just the lambda. The flag is asked here to
            // stop the loop and to say which case it was.
            if (QTest::currentTestFailed())
                QFAIL(c.name);
            // Asked after each case, so a dialog that nobody planned for is blamed on the case
            // that raised it.
            QVERIFY2(fixture.dialogs().unexpected.isEmpty(), qPrintable(fixture.dialogs().unexpected.join(", ")));
        }
    }

    void openingComputesTheFirstClassAndChoosesTheFirstStudent()
    {
        FrameFixture fixture;
        addTwoStudentClass(fixture);
        // A second class is there to be chosen later; the page must not start with it.
        const long long second = addClass(fixture, "Autre", {{"ZO", "Be"}}, 1, [](int, int) { return 9.0; });
        ui::BulletinsPage* page = openComputed(fixture);
        QCOMPARE(fixture.frame().toastText(), QStringLiteral("Bulletins calculés."));
        const Json& set = *page->computedSet();
        QCOMPARE(js(set["class"]["name"]), js("3ème A/B"));
        // Pupil order, every Bulletin told the class size.
        QCOMPARE(js(set["bulletins"][0]["student"]["last_name"]), js("ANDRY"));
        // Each bulletin carries the size of the whole class, here 2, as its rank is read against
        // it.
        for (const Json& bulletin : set["bulletins"])
            QCOMPARE(js(bulletin["classSize"]), js(2));
        // The page's own choice and the list's current row must agree, since the individual PDF is
        // made for the one while the user sees the other.
        QCOMPARE(page->chosenRow(), 0);
        QCOMPARE(page->list()->currentIndex().row(), 0);
        QVERIFY(button(page, "studentPdfButton")->isVisible());

        // Another class chosen: nothing is computed until asked.
        choose(select(page, "field_class"), QString::number(second));
        // Settled first, so that a computation started by mistake would have replaced the set by
        // now.
        fixture.settle();
        QCOMPARE(js((*page->computedSet())["class"]["name"]), js("3ème A/B"));
        click(button(page, "computeButton"));
        fixture.settle();
        QCOMPARE(js((*page->computedSet())["class"]["name"]), js("Autre"));
        // A reload keeps the page's choices and set.
        fixture.reload();
        QCOMPARE(js((*page->computedSet())["class"]["name"]), js("Autre"));
        QCOMPARE(select(page, "field_class")->value().toString(), QString::number(second));
    }

    // After choosing another class, every generation button works on it:
    // its bulletins are computed first, then generated from that fresh set.
    void generatingAfterChoosingAnotherClassComputesItFirst()
    {
        // One button, and what it must leave behind in the new class. An empty savedName means
        // that no file is to be offered.
        struct Case {
            const char* button;
            QString savedName;
            QString toast;
            long long banked;
        };
        const Case cases[] = {
            {"classPdfButton", QStringLiteral("bulletins_Autre_Trimestre_1_A4.pdf"),
             QStringLiteral("PDF de la classe créé et bulletins enregistrés dans la banque."), 2},
            {"zipButton", QStringLiteral("bulletins_Autre_Trimestre_1_A4.zip"),
             QStringLiteral("ZIP de la classe créé et bulletins enregistrés dans la banque."), 2},
            // The pupil chosen is not in the new class: no card for anybody.
            {"studentPdfButton", QString(), QStringLiteral("Choisissez l’élève dans la liste de la classe choisie."),
             0},
        };
        for (const Case& c : cases) {
            FrameFixture fixture;
            addTwoStudentClass(fixture);
            // Two pupils, so the class generations bank two cards, while the chosen pupil of 3ème
            // A/B is in neither place.
            const long long second =
                addClass(fixture, "Autre", {{"ZO", "Be"}, {"VOLA", "Mia"}}, 1, [](int p, int) { return 9.0 + p; });
            ui::BulletinsPage* page = openComputed(fixture);
            choose(select(page, "field_class"), QString::number(second));
            fixture.settle();
            QCOMPARE(js((*page->computedSet())["class"]["name"]), js("3ème A/B"));
            const size_t before = fixture.sent().size();
            // An answer is queued where a save dialog is due. The individual PDF must stop before
            // it gets that far.
            if (!c.savedName.isEmpty())
                fixture.dialogs().saveAnswers << savedAs(QStringLiteral("/tmp/sortie"));
            click(button(page, c.button));
            waitForGeneration(fixture, page);

            // Checked first, because the next line reads the request at that index.
            QVERIFY2(fixture.sent().size() > before, c.button);
            // The first request after the click asks for the chosen class, with the space of the
            // period written as %20.
            QCOMPARE(fixture.sent().at(before).path,
                     "/bulletins?classId=" + std::to_string(second) + "&period=Trimestre%201");
            // Holds for the individual button too: the new class is computed although no card
            // comes out of it.
            QCOMPARE(js((*page->computedSet())["class"]["name"]), js("Autre"));
            QCOMPARE(fixture.frame().toastText(), c.toast);
            QCOMPARE(fixture.dialogs().saved.size(), c.savedName.isEmpty() ? 0 : 1);
            if (!c.savedName.isEmpty())
                QCOMPARE(fixture.dialogs().saved[0].name, c.savedName);
            // Counted for the new class here and in all just below: equal numbers mean that no
            // card of the old class was filed.
            QCOMPARE(js(fixture.sql("SELECT COUNT(*) AS n FROM bulletin_bank WHERE class_name = 'Autre'")),
                     js(Json::parse("[{\"n\": " + std::to_string(c.banked) + "}]")));
            QCOMPARE(bankCount(fixture), c.banked);
            QVERIFY(button(page, c.button)->isEnabled());
            QVERIFY2(fixture.dialogs().unexpected.isEmpty(), qPrintable(fixture.dialogs().unexpected.join(", ")));
            if (QTest::currentTestFailed())
                QFAIL(c.button);
        }
    }

    void theIndividualPdfKeepsItsPupilWhenOnlyThePeriodChanged()
    {
        FrameFixture fixture;
        addTwoStudentClass(fixture);
        ui::BulletinsPage* page = openComputed(fixture);
        // Row 1 is RABE Soa, so a fall back to the first row after the new computation would show.
        page->list()->setCurrentIndex(page->list()->model()->index(1, 0));
        QCOMPARE(page->chosenRow(), 1);
        choose(select(page, "field_period"), QStringLiteral("Annuel"));
        fixture.dialogs().saveAnswers << savedAs(QStringLiteral("/tmp/carte.pdf"));
        click(button(page, "studentPdfButton"));
        waitForGeneration(fixture, page);
        // A new set has come, but the pupils are the same ones, so the choice holds and the file
        // can be made. With another class the page asks for a pupil instead.
        QCOMPARE(js((*page->computedSet())["period"]), js("Annuel"));
        QCOMPARE(page->chosenRow(), 1);
        QCOMPARE(fixture.dialogs().saved.size(), 1);
        QCOMPARE(fixture.dialogs().saved[0].name, QStringLiteral("bulletin_RABE_Soa_Annuel_A4.pdf"));
    }

    void classCheckListsWhatToFixByStudentAndOpensThePageThatFixesIt()
    {
        FrameFixture fixture;
        // A school of its own: the sample one is something to fix.
        fixture.request("/school", "POST", {{"name", "Collège Tsara"}});
        // Another class first, so that the page's first class is not the
        // one checked.
        addClass(fixture, "Autre", {{"ZO", "Be"}}, 1, [](int, int) { return 9.0; });
        const long long classId = addTwoStudentClass(fixture);
        // Every record entered, so that a clean class says so.
        for (const Json& row :
             fixture.sql("SELECT student_id FROM enrollments WHERE class_id = ?", Json::array({classId})))
            fixture.sql("INSERT INTO term_records (student_id, class_id, period, conduct, general_appreciation) "
                        "VALUES (?, ?, 'Trimestre 1', 'Bonne', 'Bon travail')",
                        Json::array({row["student_id"], classId}));
        ui::BulletinsPage* page = openComputed(fixture);
        // The check goes by the fields: this test chooses the class without pressing the compute
        // button.
        choose(select(page, "field_class"), QString::number(classId));
        QVERIFY(!page->checkPanel()->isVisible());
        click(button(page, "checkButton"));
        KEROVANE_WAIT_VERIFY(page->checkPanel()->isVisible());
        // No group at all, which the panel says in words rather than staying hidden.
        QCOMPARE(page->checkPanel()->groupCount(), 0);
        QCOMPARE(page->checkPanel()->findChild<QLabel*>(QStringLiteral("classCheckSummary"))->text(),
                 QStringLiteral("Rien à signaler : la classe est prête à être imprimée."));

        // RABE loses a grade, ANDRY its conduct record: one group each,
        // each with the button of the page that fixes it.
        fixture.sql("DELETE FROM grades WHERE student_id = (SELECT id FROM students WHERE last_name = 'RABE') "
                    "AND subject_id = (SELECT MIN(id) FROM subjects WHERE class_id = ?)",
                    Json::array({classId}));
        // This leaves ANDRY's grades as they are, so her group can come just from the conduct.
        fixture.sql("DELETE FROM term_records WHERE student_id = (SELECT id FROM students WHERE last_name = 'ANDRY')");
        click(button(page, "checkButton"));
        // Waits on the number of groups, because the panel is still visible from the first check
        // and its visibility would prove nothing.
        KEROVANE_WAIT_COMPARE(page->checkPanel()->groupCount(), 2);
        fixture.settle();
        // Finds the buttons whose visible text and accessible name are both the caption, so one
        // named differently for screen readers would not be counted.
        auto buttonsCalled = [page](const QString& caption) {
            QList<QPushButton*> found;
            for (QPushButton* b : page->checkPanel()->findChildren<QPushButton*>())
                if (b->text() == caption && b->accessibleName() == caption)
                    found.append(b);
            return found;
        };
        QCOMPARE(buttonsCalled(QStringLiteral("Ouvrir les notes")).size(), 1);
        QCOMPARE(buttonsCalled(QStringLiteral("Ouvrir la conduite")).size(), 1);
        // The text of all the labels is gathered into one string, so the test does not depend on
        // how the panel divides its lines.
        QString lines;
        for (QLabel* label : page->checkPanel()->findChildren<QLabel*>())
            lines += label->text() + QLatin1Char('\n');
        QVERIFY2(lines.contains(QStringLiteral("ANDRY Élodie")) && lines.contains(QStringLiteral("RABE Soa")),
                 qPrintable(lines));
        QVERIFY2(lines.contains(QStringLiteral("Conduite non saisie pour Trimestre 1.")), qPrintable(lines));
        // Nothing is blocked by the findings.
        QVERIFY(button(page, "zipButton")->isEnabled());

        // A changed period hides findings that no longer apply; the second
        // term has neither grades nor records.
        choose(select(page, "field_period"), QStringLiteral("Trimestre 2"));
        // Hidden by the choice alone, before any new check is asked for.
        QVERIFY(!page->checkPanel()->isVisible());
        click(button(page, "checkButton"));
        KEROVANE_WAIT_VERIFY(page->checkPanel()->isVisible());
        // Both pupils again: each one now lacks everything in a term where nothing was entered.
        QCOMPARE(page->checkPanel()->groupCount(), 2);
        fixture.settle();

        // Each button opens its page on the class and period checked.
        click(buttonsCalled(QStringLiteral("Ouvrir les notes")).first());
        fixture.settle();
        QCOMPARE(fixture.frame().currentPageKey(), QStringLiteral("grades"));
        auto* grades = qobject_cast<ui::GradesPage*>(fixture.frame().currentPage());
        QVERIFY(grades);
        // The class differs from the first one in the list, so the grades page can have it just
        // from the button.
        QCOMPARE(grades->chosenClass(), QString::number(classId));
        QCOMPARE(grades->chosenPeriod(), QStringLiteral("Trimestre 2"));
        // The focus was for that page only.
        QVERIFY(!fixture.frame().takePageFocus().has_value());
    }

    void upAndDownWalkThroughTheStudents()
    {
        FrameFixture fixture;
        // The averages are 10, 11 and 12, so the ranks run against the order of the list: A is
        // third, B second and C first.
        addClass(fixture, "Trois", {{"A", "Un"}, {"B", "Deux"}, {"C", "Trois"}}, 1,
                 [](int p, int) { return 10.0 + p; });
        ui::BulletinsPage* page = openComputed(fixture);
        ui::BulletinListView* list = page->list();
        list->setFocus();
        QCOMPARE(page->preview()->summaryTexts().value(1), QStringLiteral("Rang : 3"));
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(page->chosenRow(), 1);
        QCOMPARE(page->preview()->summaryTexts().value(1), QStringLiteral("Rang : 2"));
        // Two presses from row 1: the first reaches the last row, the second must stay there and
        // not go round to the top.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(page->chosenRow(), 2);
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(page->chosenRow(), 1);
        // A click chooses too.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
        QCOMPARE(page->chosenRow(), 0);
        // The text for screen readers puts name, average and rank into one line, as the row shows
        // them apart.
        QCOMPARE(page->list()->model()->index(0, 0).data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("A Un, 10.00 / 20, Rang 3"));
    }

    void cardAndClassZipAreBankedBeforeTheyAreOffered()
    {
        FrameFixture fixture;
        addTwoStudentClass(fixture);
        ui::BulletinsPage* page = openComputed(fixture);
        // Records how many cards the bank holds at the moment a file is offered. Counting after
        // the generation could not tell which of the two came first.
        QList<long long> bankAtOffer;
        fixture.dialogs().onSave = [&](const QString&) { bankAtOffer << bankCount(fixture); };

        fixture.dialogs().saveAnswers << savedAs(QStringLiteral("/tmp/dossier/carte.pdf"));
        click(button(page, "studentPdfButton"));
        // Read right after the click, while the work is under way: both generations are locked
        // against a second start, but computing is not.
        QVERIFY(page->busy());
        QVERIFY(!button(page, "studentPdfButton")->isEnabled());
        QVERIFY(!button(page, "zipButton")->isEnabled());
        QVERIFY(button(page, "computeButton")->isEnabled());
        waitForGeneration(fixture, page);
        QCOMPARE(fixture.dialogs().saved.size(), 1);
        QCOMPARE(fixture.dialogs().saved[0].name, QStringLiteral("bulletin_ANDRY_Élodie_Trimestre_1_A4.pdf"));
        QVERIFY(fixture.dialogs().saved[0].bytes.startsWith("%PDF-"));
        // One card was already in the bank when the dialog came up.
        QCOMPARE(bankAtOffer, QList<long long>{1});
        QCOMPARE(fixture.frame().toastText(), QStringLiteral("Bulletin PDF créé et enregistré dans la banque."));
        QVERIFY(!fixture.frame().toastIsFailure());
        // The toast offers the folder of the file.
        QPushButton* open = fixture.frame().toastAction();
        QVERIFY(open);
        QCOMPARE(open->text(), QStringLiteral("Ouvrir le dossier"));
        // It takes clicks: the toast no longer lets them through to the page.
        ui::AppFrame& frame = fixture.frame();
        // The topmost widget at the middle of the button is the button itself, so a real click
        // would reach it and not something lying over it.
        QCOMPARE(frame.childAt(open->mapTo(&frame, open->rect().center())), open);
        fixture.dialogs().openFolderAnswers << true;
        click(open);
        // The folder is that of the path in the save answer, without the file name.
        QCOMPARE(fixture.dialogs().openedFolders, QStringList{QStringLiteral("/tmp/dossier")});
        QVERIFY(button(page, "studentPdfButton")->isEnabled());
        // ANDRY comes first in the list but second in rank, with 11 against 14.5 for RABE.
        QCOMPARE(js(fixture.sql("SELECT student_name, period, average, rank FROM bulletin_bank")),
                 js(Json::parse(R"([{"student_name": "ANDRY Élodie", "period": "Trimestre 1", "average": 11.0,
                                     "rank": 2}])")));
        // The load after it brought the new count.
        QCOMPARE(static_cast<int>(fixture.frame().state().bulletinCount), 1);

        // The class: every card filed in one go, then the archive offered.
        fixture.dialogs().saveAnswers << ui::SaveResult{ui::SaveOutcome::Cancelled, {}};
        // The card of ANDRY is already in the bank from the first part, so this run files one
        // known pupil and one new.
        click(button(page, "zipButton"));
        waitForGeneration(fixture, page);
        // Two and not three: filing ANDRY's card again replaces the first one.
        QCOMPARE(bankAtOffer, (QList<long long>{1, 2}));
        QCOMPARE(fixture.frame().toastText(),
                 QStringLiteral("ZIP de la classe créé et bulletins enregistrés dans la banque."));
        // Cancelled: the cards are filed all the same, no folder to open, and
        // the toast lets clicks through again.
        QVERIFY(!fixture.frame().toastAction());
        auto* toast = frame.findChild<QLabel*>(QStringLiteral("toast"));
        // childAt passes over widgets that let the mouse through, so at the middle of the toast it
        // must find what lies beneath.
        QWidget* under = frame.childAt(toast->mapTo(&frame, toast->rect().center()));
        QVERIFY(under != toast && under != toast->parentWidget());
        QCOMPARE(js(fixture.sql("SELECT student_name FROM bulletin_bank ORDER BY student_name")),
                 js(Json::parse(R"([{"student_name": "ANDRY Élodie"}, {"student_name": "RABE Soa"}])")));
    }

    void classPdfShowsItsProgressAndHoldsAPagePerStudent()
    {
        FrameFixture fixture;
        std::vector<Student> students;
        // Static, because Student keeps the pointers. The twelve names give twelve cards, pages
        // and progress steps.
        static const char* const kNames[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"};
        for (const char* name : kNames)
            students.push_back({name, "Élève"});
        // The grades run from 8 to 8 + 6 + 2 = 16 and so stay within 20.
        addClass(fixture, "Douze", students, 3, [](int p, int s) { return 8.0 + p % 7 + s; });
        ui::BulletinsPage* page = openComputed(fixture);
        auto* progress = page->findChild<QProgressBar*>(QStringLiteral("generationProgress"));
        QList<int> values;
        QStringList texts;
        // The text is read inside the handler, so each one belongs to the value just set. Read
        // after the run, just the last would be left.
        connect(progress, &QProgressBar::valueChanged, this, [&](int value) {
            values << value;
            texts << progress->text();
        });
        QVERIFY(!progress->isVisible());
        fixture.dialogs().saveAnswers << savedAs(QStringLiteral("/tmp/classe.pdf"));
        click(button(page, "classPdfButton"));
        QVERIFY(progress->isVisible());
        QVERIFY(!button(page, "classPdfButton")->isEnabled());
        waitForGeneration(fixture, page);
        QVERIFY(!progress->isVisible());
        // At least two changes, so a bar that jumps straight to its end does not pass.
        QVERIFY(values.size() >= 2);
        QCOMPARE(values.last(), 12);
        // Going back would mean that cards were counted out of turn; equal neighbours are
        // accepted.
        QVERIFY(std::is_sorted(values.begin(), values.end()));
        QVERIFY(texts.contains(QStringLiteral("0 / 12 bulletins")));
        // The last text names the filing as well: the bar is full when the cards are drawn, but
        // the bank save still has to come.
        QCOMPARE(texts.last(), QStringLiteral("12 / 12 bulletins — enregistrement dans la banque…"));

        QCOMPARE(fixture.dialogs().saved.size(), 1);
        QCOMPARE(fixture.dialogs().saved[0].name, QStringLiteral("bulletins_Douze_Trimestre_1_A4.pdf"));
        const QByteArray& pdf = fixture.dialogs().saved[0].bytes;
        // Counts the page objects of the file. The (?!s) leaves out /Type /Pages, the node that
        // groups them, which would make the count too high.
        int pages = 0;
        QRegularExpressionMatchIterator pageObjects =
            QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)")).globalMatch(QString::fromLatin1(pdf));
        for (; pageObjects.hasNext(); pageObjects.next())
            ++pages;
        QCOMPARE(pages, 12);
        // As many cards as pages: one per pupil in both places.
        QCOMPARE(bankCount(fixture), 12);
        QCOMPARE(fixture.frame().toastText(),
                 QStringLiteral("PDF de la classe créé et bulletins enregistrés dans la banque."));
    }

    void refusedBankSaveOffersNoFile()
    {
        FrameFixture fixture;
        addTwoStudentClass(fixture);
        ui::BulletinsPage* page = openComputed(fixture);
        // Closed behind the page's back: the page still believes it open.
        fixture.sql("UPDATE academic_years SET is_closed=1 WHERE is_active=1");
        const std::string year = fixture.sql("SELECT name FROM academic_years WHERE is_active=1")[0]["name"];
        // The refusal carries the name of the year, which depends on the database, so the expected
        // text is put together from it.
        const QString refusal = QStringLiteral("Année scolaire clôturée : %1. Les informations sont consultables "
                                               "uniquement.")
                                    .arg(QString::fromStdString(year));
        for (const char* name : {"studentPdfButton", "zipButton", "classPdfButton"}) {
            // The buttons are still enabled, as the page has not loaded the closed state. The
            // refusal must come from the save.
            QVERIFY2(button(page, name)->isEnabled(), name);
            click(button(page, name));
            waitForGeneration(fixture, page);
            QCOMPARE(fixture.frame().toastText(), refusal);
            QVERIFY(fixture.frame().toastIsFailure());
            // Emptied for the next button, whose identical message could otherwise be this one
            // left over.
            fixture.frame().notify(QString());
        }
        // No save answer was queued: without a card in the bank, the file must not even be
        // offered.
        QVERIFY(fixture.dialogs().saved.isEmpty());
        QVERIFY2(fixture.dialogs().unexpected.isEmpty(), qPrintable(fixture.dialogs().unexpected.join(", ")));
        QCOMPARE(bankCount(fixture), 0);
    }

    void fileThatCannotBeWrittenIsSaidAfterTheBankSave()
    {
        FrameFixture fixture;
        addTwoStudentClass(fixture);
        ui::BulletinsPage* page = openComputed(fixture);
        // The dialog reports a failed write with its reason, which the toast is to repeat.
        fixture.dialogs().saveAnswers << ui::SaveResult{ui::SaveOutcome::Failed, QStringLiteral("Disque plein")};
        click(button(page, "studentPdfButton"));
        waitForGeneration(fixture, page);
        QCOMPARE(fixture.frame().toastText(), QStringLiteral("Bulletin PDF créé et enregistré dans la banque. Le "
                                                             "fichier n’a pas pu être écrit : Disque plein"));
        QVERIFY(fixture.frame().toastIsFailure());
        // The card stays filed: a file that could not be written does not undo the bank save, and
        // the toast tells both.
        QCOMPARE(bankCount(fixture), 1);
    }

    void formatFollowsANewPaperSize()
    {
        FrameFixture fixture;
        addTwoStudentClass(fixture);
        // Set before the page opens, so its format field must start from the school's setting.
        fixture.request("/settings", "POST", {{"paper_size", "A5"}});
        ui::BulletinsPage* page = openComputed(fixture);
        QCOMPARE(page->chosenFormat(), QStringLiteral("A5"));
        // A choice that differs from the setting, to see which of the two a reload respects.
        choose(select(page, "field_format"), QStringLiteral("A4"));
        // A reload with the same paper size keeps the user's choice...
        fixture.reload();
        QCOMPARE(page->chosenFormat(), QStringLiteral("A4"));
        // ...a new one replaces it.
        fixture.request("/settings", "POST", {{"paper_size", "A3"}});
        fixture.reload();
        // Both the page's value and the field are compared, so one cannot change without the
        // other.
        QCOMPARE(page->chosenFormat(), QStringLiteral("A3"));
        QCOMPARE(select(page, "field_format")->value().toString(), QStringLiteral("A3"));
    }

    void exactViewDrawsThePageInTheChosenFormat()
    {
        FrameFixture fixture;
        addTwoStudentClass(fixture);
        ui::BulletinsPage* page = openComputed(fixture);
        QVERIFY(!page->exactView()->isVisible());
        // The two views take turns: this button brings up the drawn page, previewSwitchApprox the
        // quick preview again.
        click(button(page, "previewSwitchExact"));
        QVERIFY(page->exactView()->isVisible());
        // A card is there at once, because opening the page has already chosen the first pupil.
        QVERIFY(page->exactView()->hasCard());
        // Eight pixels of the width are not scaled, so they come off before the factor and go back
        // on after it. A width of 608 would give 600 × 1.41421 + 8 ≈ 857; the comparison allows
        // less than 3 for rounding.
        const int a4 = page->exactView()->width();
        choose(select(page, "field_format"), QStringLiteral("A3"));
        // A3 is √2 times as wide as A4.
        QVERIFY(qAbs(page->exactView()->width() - (a4 - 8) * 1.41421 - 8) < 3);
        QVERIFY(!page->exactView()->renderPage().isNull());
        click(button(page, "previewSwitchApprox"));
        QVERIFY(page->preview()->isVisible());
    }

    void everyControlIsReachedByTabAndNamedAsShown()
    {
        FrameFixture fixture;
        addTwoStudentClass(fixture);
        ui::BulletinsPage* page = openComputed(fixture);
        QList<QWidget*> reached;
        // Any widget would do as the start, since the focus chain is a ring that comes back to it.
        QWidget* start = select(page, "field_class")->input();
        QWidget* at = start;
        do {
            // The chain also holds widgets that Tab skips, such as labels, so the focus policy
            // decides which ones count as reached.
            if (at->focusPolicy() & Qt::TabFocus)
                reached << at;
            at = at->nextInFocusChain();
        } while (at != start);
        // The controls a user must be able to reach. An empty name means that just the reaching is
        // checked, not the name.
        const std::pair<QWidget*, QString> controls[] = {
            {select(page, "field_class")->input(), QString()},
            {select(page, "field_period")->input(), QString()},
            {select(page, "field_format")->input(), QString()},
            {button(page, "computeButton"), QStringLiteral("Calculer / Actualiser")},
            {button(page, "zipButton"), QStringLiteral("Générer ZIP de la classe")},
            {button(page, "classPdfButton"), QStringLiteral("PDF de la classe (impression)")},
            {page->list(), QStringLiteral("Élèves")},
            {button(page, "studentPdfButton"), QStringLiteral("Générer PDF individuel")},
            {button(page, "previewSwitchApprox"), QStringLiteral("Aperçu")},
            {button(page, "previewSwitchExact"), QStringLiteral("Aperçu exact")},
        };
        for (const auto& [control, name] : controls) {
            QVERIFY2(reached.contains(control), qPrintable(control->objectName()));
            if (!name.isEmpty()) {
                QCOMPARE(control->accessibleName(), name);
                // The visible caption must equal the accessible name. The list has no caption, so
                // the cast leaves it out.
                if (auto* push = qobject_cast<QPushButton*>(control))
                    QCOMPARE(push->text(), name);
            }
        }
        for (const char* name : {"zipButton", "classPdfButton", "studentPdfButton", "computeButton"})
            QVERIFY2(!button(page, name)->toolTip().isEmpty(), name);
    }

    void wheelPassesOverAnUnfocusedSelect()
    {
        FrameFixture fixture;
        addTwoStudentClass(fixture);
        ui::BulletinsPage* page = openComputed(fixture);
        QComboBox* period = select(page, "field_period")->input();
        // The focus is put elsewhere first, so that the wheel really meets an unfocused field.
        button(page, "computeButton")->setFocus();
        const QPointF centre = QRectF(period->rect()).center();
        // An angle of -120 is one notch downwards, which moves a focused box to its next entry.
        QWheelEvent down(centre, period->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        // Sent straight to the box and handled before the call returns, so the index can be
        // compared at once.
        QApplication::sendEvent(period, &down);
        QCOMPARE(period->currentIndex(), 0);
        period->setFocus();
        // A new event, because the first one keeps the accepted or ignored mark of its delivery.
        QWheelEvent again(centre, period->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(period, &again);
        // With the focus on the field the same notch does change the period, which shows that the
        // first one was held back and not simply lost.
        QCOMPARE(period->currentIndex(), 1);
    }
};

QTEST_MAIN(BulletinsPageTest)
#include "bulletins_page_test.moc"

// A newcomer's road: demonstration data, a new year chosen and closed, then
// what the pages refuse while the active year is closed.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocumentFragment>

#include "ui/frame/app_frame.h"
#include "ui/frame/top_bar.h"
#include "ui/pages/reference/classes_page.h"
#include "ui/pages/reference/subjects_page.h"
#include "ui/pages/reference/years_page.h"
#include "ui/pages/students/student_list_view.h"
#include "ui/pages/students/students_page.h"
#include "ui/support/frame_fixture.h"
#include "ui/widgets/simple_table.h"
#include "ui/widgets/text_field.h"

using namespace kerovane;
using namespace kerovane::test;

namespace {

// Works only while the dashboard is the current page: the card and its label are used without a
// null check, so a wrong card name crashes here.
QString figure(ui::AppFrame& frame, const char* card)
{
    return frame.currentPage()
        ->findChild<QPushButton*>(QString::fromLatin1(card))
        ->findChild<QLabel*>(QStringLiteral("figure"))
        ->text();
}

// Ends the program when nothing matches, so callers can use the result directly. An empty name
// matches any child of the type, which is how a cell's first label is taken further down.
template <typename T> T* child(QWidget* root, const QString& name)
{
    T* found = root->findChild<T*>(name);
    if (!found)
        qFatal("no widget named %s", qPrintable(name));
    return found;
}

// The year must exist, since row 0 is read without a check. It reads the stored value, which shows
// whether a refusal really left the database alone.
Json isClosed(FrameFixture& fixture, const char* year)
{
    return fixture.sql("SELECT is_closed FROM academic_years WHERE name=?", Json::array({year}))[0]["is_closed"];
}

}  // namespace

// One long scenario in which every stage builds on the data and the active year left by the one
// before, so the blocks cannot be reordered. Once the year is closed, each page is tested twice:
// through its disabled buttons, then by calling its methods directly, because those methods must
// refuse by themselves.
class NewcomerTest : public QObject {
    Q_OBJECT
private slots:
    void newcomersRoad()
    {
        FrameFixture fixture;
        ui::AppFrame& frame = fixture.frame();
        ScriptedDialogs& dialogs = fixture.dialogs();

        // Dashboard, then the demonstration data.
        QCOMPARE(figure(frame, "stat_students"), QStringLiteral("0"));
        auto* yearLine = child<QLabel>(frame.currentPage(), QStringLiteral("activeYearLine"));
        // The label holds rich text; turning it into plain text compares the words without tying
        // the test to the markup.
        QCOMPARE(QTextDocumentFragment::fromHtml(yearLine->text()).toPlainText(),
                 QStringLiteral("2025-2026 — ouverte"));
        click(child<QPushButton>(frame.currentPage(), QStringLiteral("demoButton")));
        // The figures come from a new load, so they must not be read until it has finished.
        fixture.settle();
        QCOMPARE(frame.toastText(), QStringLiteral("Données démo ajoutées."));
        QCOMPARE(figure(frame, "stat_students"), QStringLiteral("4"));
        QCOMPARE(figure(frame, "stat_classes"), QStringLiteral("1"));
        QCOMPARE(figure(frame, "stat_subjects"), QStringLiteral("8"));
        QCOMPARE(figure(frame, "stat_bulletins"), QStringLiteral("0"));
        // A second time adds nothing, with the same message.
        click(child<QPushButton>(frame.currentPage(), QStringLiteral("demoButton")));
        fixture.settle();
        QCOMPARE(frame.toastText(), QStringLiteral("Données démo ajoutées."));
        QCOMPARE(figure(frame, "stat_classes"), QStringLiteral("1"));
        click(child<QPushButton>(frame.currentPage(), QStringLiteral("stat_classes")));
        QCOMPARE(frame.currentPageKey(), QStringLiteral("classes"));

        // A new year, typed and sent with Enter, then chosen.
        QWidget* years = fixture.open(QStringLiteral("years"));
        auto* newYear = child<ui::TextField>(years, QStringLiteral("newYear"));
        retype(newYear, QStringLiteral("2026-2027"));
        QTest::keyClick(newYear->input(), Qt::Key_Return);
        fixture.settle();
        QCOMPARE(frame.toastText(), QStringLiteral("Année scolaire créée."));
        // A successful creation empties the field, whereas a refused name stays there for
        // correction.
        QCOMPARE(newYear->text(), QString());
        auto* table = child<ui::SimpleTable>(years, QStringLiteral("yearsTable"));
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(child<QLabel>(table->cellWidget(0, 0), QString())->text(), QStringLiteral("2026-2027"));
        // Creating a year does not choose it: the new one is in row 0, but the badge is still on
        // the old one in row 1.
        QVERIFY(table->cellWidget(1, 0)->findChild<QLabel*>(QStringLiteral("activeBadge")));
        QCOMPARE(table->cellText(0, 1), QStringLiteral("Ouverte"));

        // The row buttons carry the year's id in their names, so the id is read from the database
        // instead of being assumed.
        const QString newId = QString::number(
            fixture.sql("SELECT id FROM academic_years WHERE name='2026-2027'")[0]["id"].get<long long>());
        click(child<QPushButton>(years, QStringLiteral("choose_") + newId));
        fixture.settle();
        QCOMPARE(frame.toastText(), QStringLiteral("Année scolaire choisie."));
        QCOMPARE(frame.topBar()->yearText(), QStringLiteral("2026-2027"));
        // The table widget itself survives the reload, but its cells are fetched anew because they
        // may have been replaced.
        QVERIFY(table->cellWidget(0, 0)->findChild<QLabel*>(QStringLiteral("activeBadge")));

        // Closing: no code, then a wrong code, then the right one.
        click(child<QPushButton>(years, QStringLiteral("close_") + newId));
        QCOMPARE(frame.toastText(), QStringLiteral("Entrez le code à 6 chiffres."));
        // An incomplete code is refused on the spot, before any confirmation; that is why no
        // answer was queued for this click.
        QVERIFY(dialogs.questions.isEmpty());

        auto* code = child<QLineEdit>(years, QStringLiteral("closureCode"));
        QCOMPARE(code->placeholderText(), QStringLiteral("6 chiffres"));
        typeText(code, QStringLiteral("1234567"));
        // Seven digits were typed and the field keeps the first six, so an overlong code cannot
        // reach the check.
        QCOMPARE(code->text(), QStringLiteral("123456"));
        frame.notify(QString());  // so that any new message would show
        // Queued before the click because the confirmation is answered during it.
        dialogs.confirmAnswers << true;
        click(child<QPushButton>(years, QStringLiteral("close_") + newId));
        fixture.settle();
        // The question comes before the code is checked: even a wrong code of the right length is
        // confirmed first and refused afterwards.
        QCOMPARE(dialogs.questions.last(),
                 QStringLiteral(
                     "Clôturer cette année scolaire ? Les données seront consultables mais non modifiables."));
        // A refusal is said, in the danger style, and the typed code stays.
        QCOMPARE(frame.toastText(), QStringLiteral("Code de clôture incorrect."));
        QVERIFY(frame.toastIsFailure());
        QCOMPARE(dialogs.details.last(),
                 QStringLiteral("L’année « 2026-2027 » ne pourra plus être modifiée, et aucune année clôturée ne se "
                                "rouvre."));
        QCOMPARE(js(isClosed(fixture, "2026-2027")), js(Json(0)));
        QCOMPARE(child<QLineEdit>(years, QStringLiteral("closureCode"))->text(), QStringLiteral("123456"));

        // Looked up again after the load, since the refreshed table may hold a new field. It is
        // then cleared, because the refused code is still in it and the field has no room for more
        // digits.
        code = child<QLineEdit>(years, QStringLiteral("closureCode"));
        code->clear();
        typeText(code, QStringLiteral("480917"));
        dialogs.confirmAnswers << true;
        click(child<QPushButton>(years, QStringLiteral("close_") + newId));
        fixture.settle();
        QCOMPARE(frame.toastText(), QStringLiteral("Année scolaire clôturée."));
        QCOMPARE(js(isClosed(fixture, "2026-2027")), js(Json(1)));
        QCOMPARE(frame.topBar()->yearText(), QStringLiteral("2026-2027 — CLÔTURÉE"));
        QVERIFY(table->cellText(0, 1).startsWith(QStringLiteral("Clôturée 20")));
        // The code field exists only while the active year can still be closed. It returns below
        // once an open year is chosen.
        QVERIFY(!years->findChild<QLineEdit*>(QStringLiteral("closureCode")));

        // Back to the demonstration year, closed too, to see the locks on its records.
        const QString oldId = QString::number(
            fixture.sql("SELECT id FROM academic_years WHERE name='2025-2026'")[0]["id"].get<long long>());
        // A closed active year does not trap the user: another year can still be chosen.
        click(child<QPushButton>(years, QStringLiteral("choose_") + oldId));
        fixture.settle();
        code = child<QLineEdit>(years, QStringLiteral("closureCode"));
        typeText(code, QStringLiteral("480917"));
        dialogs.confirmAnswers << true;
        click(child<QPushButton>(years, QStringLiteral("close_") + oldId));
        fixture.settle();
        QCOMPARE(frame.topBar()->yearText(), QStringLiteral("2025-2026 — CLÔTURÉE"));
        QWidget* dashboard = fixture.open(QStringLiteral("dashboard"));
        QCOMPARE(QTextDocumentFragment::fromHtml(child<QLabel>(dashboard, QStringLiteral("activeYearLine"))->text())
                     .toPlainText(),
                 QStringLiteral("2025-2026 — clôturée / consultation seulement"));

        // Baseline for the end of the test. Two questions have been asked since the start of the
        // closings at the least, so the final check compares with this number and not with zero.
        const int questionsBefore = dialogs.questions.size();
        // Four counts in one row, so a single comparison at the end shows that no class, pupil,
        // enrollment or subject was added or removed.
        const Json countsBefore =
            fixture.sql("SELECT (SELECT COUNT(*) FROM classes) AS c, (SELECT COUNT(*) FROM students) AS s,"
                        " (SELECT COUNT(*) FROM enrollments) AS e, (SELECT COUNT(*) FROM subjects) AS m");

        // Classes: the note, the disabled buttons, the page's own refusals.
        auto* classes = static_cast<ui::ClassesPage*>(fixture.open(QStringLiteral("classes")));
        QVERIFY(child<QLabel>(classes, QStringLiteral("closedYearNote"))->isVisible());
        QVERIFY(!child<QPushButton>(classes, QStringLiteral("saveClass"))->isEnabled());
        QVERIFY(!child<QPushButton>(classes, QStringLiteral("deleteClass"))->isEnabled());
        // Editing stays available in a closed year so that a record can be opened and read; it is
        // saving that is blocked.
        QVERIFY(child<QPushButton>(classes, QStringLiteral("editClass"))->isEnabled());
        auto* className = child<ui::TextField>(classes, QStringLiteral("className"));
        retype(className, QStringLiteral("SECONDE"));
        QTest::keyClick(className->input(), Qt::Key_Return);  // a disabled submit button: Enter does nothing
        fixture.settle();
        // Called directly to pass by the disabled button and reach the page's own refusal. The
        // message is read without settle(), so the refusal must come before anything is sent.
        classes->saveClass();
        QCOMPARE(frame.toastText(), QStringLiteral("Année clôturée : modification impossible."));
        const QString classId = QString::number(fixture.sql("SELECT id FROM classes")[0]["id"].get<long long>());
        classes->deleteClass(classId);
        QCOMPARE(frame.toastText(), QStringLiteral("Année clôturée : suppression impossible."));

        // Pupils: save and delete disabled, adding to a class refused.
        auto* students = static_cast<ui::StudentsPage*>(fixture.open(QStringLiteral("students")));
        QVERIFY(!child<QPushButton>(students, QStringLiteral("saveStudent"))->isEnabled());
        // Empties the toast, so the check after the click would catch any message that the
        // disabled control produced.
        frame.notify(QString());
        ui::StudentListView* list = students->list();
        // The cards are painted by a delegate and have no button widgets to click. The click
        // therefore goes to the viewport, at the rectangle the list reports for that control in
        // row 0.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->controlRect(0, ui::StudentCardDelegate::Control::Delete).center());
        QCOMPARE(frame.toastText(), QString());  // the disabled button does not respond
        // Selecting a pupil brings up the "addToClass" box used next, so this click has to come
        // first.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->controlRect(0, ui::StudentCardDelegate::Control::Select).center());
        auto* addToClass = list->findChild<QComboBox*>(QStringLiteral("addToClass"));
        QVERIFY(addToClass);
        // Moving to entry 1 is itself the request to add the pupil; no further button is pressed
        // before the refusal appears.
        addToClass->setCurrentIndex(1);
        QCOMPARE(frame.toastText(), QStringLiteral("Année clôturée : modification impossible."));
        students->saveStudent();
        QCOMPARE(frame.toastText(), QStringLiteral("Année clôturée : modification impossible."));
        students->deleteStudent(QStringLiteral("1"));
        QCOMPARE(frame.toastText(), QStringLiteral("Année clôturée : suppression impossible."));

        // Subjects: the same.
        auto* subjects = static_cast<ui::SubjectsPage*>(fixture.open(QStringLiteral("subjects")));
        QVERIFY(!child<QPushButton>(subjects, QStringLiteral("saveSubject"))->isEnabled());
        // The eight demonstration subjects belong to 2025-2026, which is the active year again, so
        // the table lists them even though the year is closed.
        QCOMPARE(subjects->table()->rowCount(), 8);
        const QString subjectId =
            QString::number(fixture.sql("SELECT id FROM subjects ORDER BY sort_order")[0]["id"].get<long long>());
        QVERIFY(!child<QPushButton>(subjects, QStringLiteral("deleteSubject_") + subjectId)->isEnabled());
        QVERIFY(child<QPushButton>(subjects, QStringLiteral("editSubject_") + subjectId)->isEnabled());
        subjects->saveSubject();
        QCOMPARE(frame.toastText(), QStringLiteral("Année clôturée : modification impossible."));
        subjects->deleteSubject(subjectId);
        QCOMPARE(frame.toastText(), QStringLiteral("Année clôturée : suppression impossible."));

        // Lets any request still under way finish, so a write that slipped past a refusal would
        // show in the counts below.
        fixture.settle();
        QCOMPARE(dialogs.questions.size(), questionsBefore);  // no confirmation was asked
        QCOMPARE(js(fixture.sql("SELECT (SELECT COUNT(*) FROM classes) AS c, (SELECT COUNT(*) FROM students) AS s,"
                                " (SELECT COUNT(*) FROM enrollments) AS e, (SELECT COUNT(*) FROM subjects) AS m")),
                 js(countsBefore));
    }
};

QTEST_MAIN(NewcomerTest)
#include "newcomer_test.moc"

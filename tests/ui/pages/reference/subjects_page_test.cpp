/*
 * Checks the subjects page: the add and edit form, the table of the chosen class, and the class
 * selector that links the two. The tests prepare classes and subjects by requests through the
 * fixture, reload, then work the form and compare the table, the form's next proposed values and
 * the stored rows. The proposed order number depends on how the form was last left, which is why
 * the steps within a test cannot be swapped freely.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ui/frame/app_frame.h"
#include "ui/frame/top_bar.h"
#include "ui/pages/reference/subjects_page.h"
#include "ui/support/frame_fixture.h"
#include "ui/widgets/select_field.h"
#include "ui/widgets/simple_table.h"
#include "ui/widgets/text_field.h"

#include <QComboBox>
#include <QTableWidget>

using namespace kerovane;
using namespace kerovane::test;

namespace {

// Takes the full object name, with no prefix added; a name that does not exist gives null, which
// the callers use unchecked.
ui::TextField* field(QWidget* page, const char* name)
{
    return page->findChild<ui::TextField*>(QString::fromLatin1(name));
}

}  // namespace

class SubjectsPageTest : public QObject {
    Q_OBJECT
private slots:
    // Adds a fourth subject to a class of three and looks at the order the emptied form proposes
    // next.
    void theFormOrderFollowsTheRowsAfterAnAdd()
    {
        FrameFixture fixture;
        const Json a = fixture.request("/classes", "POST", {{"name", "A"}, {"sort_order", 1}});
        fixture.request("/classes", "POST", {{"name", "B"}, {"sort_order", 2}});
        for (const char* name : {"FRANCAIS", "MATHS", "SVT"})
            fixture.request("/subjects", "POST", {{"class_id", a["id"]}, {"name", name}, {"coefficient", 2}});
        fixture.reload();
        // A static_cast checks nothing at run time, so the key must be the one that opens a
        // SubjectsPage.
        auto* page = static_cast<ui::SubjectsPage*>(fixture.open(QStringLiteral("subjects")));
        QCOMPARE(page->table()->rowCount(), 3);
        QCOMPARE(field(page, "subjectCoefficient")->text(), QStringLiteral("1"));
        QCOMPARE(field(page, "subjectOrder")->text(), QStringLiteral("0"));

        retype(field(page, "subjectName"), QStringLiteral("ANGLAIS"));
        retype(field(page, "subjectCoefficient"), QStringLiteral("1.5"));
        // The step starts from the typed 1.5, so 1.5 + 0.5 gives the 2.0 read from the database
        // below.
        QTest::keyClick(field(page, "subjectCoefficient")->input(), Qt::Key_Up);  // one step of 0.5
        QTest::keyClick(field(page, "subjectName")->input(), Qt::Key_Return);
        fixture.settle();
        QCOMPARE(fixture.frame().toastText(), QStringLiteral("Matière enregistrée."));
        QCOMPARE(page->table()->rowCount(), 4);
        QCOMPARE(field(page, "subjectName")->text(), QString());
        QCOMPARE(field(page, "subjectCoefficient")->text(), QStringLiteral("1"));
        // Three rows stood in the table when the form was sent, and 3 + 1 gives 4. The new row,
        // already visible by now, is not counted.
        QCOMPARE(field(page, "subjectOrder")->text(), QStringLiteral("4"));
        const Json added = fixture.sql("SELECT coefficient, teacher, sort_order FROM subjects WHERE name='ANGLAIS'")[0];
        QCOMPARE(added["coefficient"].get<double>(), 2.0);
        // The order field was left alone, so the 0 it opened with is what gets stored.
        QCOMPARE(js(added["sort_order"]), js(Json(0)));
        // Order 0 comes first; an empty teacher reads "-".
        QCOMPARE(page->table()->cellText(0, 0), QStringLiteral("ANGLAIS"));
        QCOMPARE(page->table()->cellText(0, 2), QStringLiteral("-"));
        QCOMPARE(page->table()->cellText(0, 3), QStringLiteral("0"));
    }

    // Goes through edit and save, edit and cancel, then delete, on the same subject.
    void editingThenCancelling()
    {
        FrameFixture fixture;
        const Json a = fixture.request("/classes", "POST", {{"name", "A"}});
        const Json subject = fixture.request(
            "/subjects", "POST",
            {{"class_id", a["id"]}, {"name", "SVT"}, {"coefficient", 3}, {"teacher", "Rabe"}, {"sort_order", 2}});
        fixture.reload();
        auto* page = static_cast<ui::SubjectsPage*>(fixture.open(QStringLiteral("subjects")));
        // The buttons of a row carry the subject's id in their object name, so the id from the
        // reply selects the right one.
        const QString id = QString::number(subject["id"].get<long long>());
        click(page->findChild<QPushButton*>(QStringLiteral("editSubject_") + id));
        auto* save = page->findChild<QPushButton*>(QStringLiteral("saveSubject"));
        QCOMPARE(save->text(), QStringLiteral("Modifier"));
        QCOMPARE(field(page, "subjectTeacher")->text(), QStringLiteral("Rabe"));
        QCOMPARE(field(page, "subjectOrder")->text(), QStringLiteral("2"));
        retype(field(page, "subjectOrder"), QString());  // an emptied number sends empty text
        click(save);
        fixture.settle();
        // The order was 2 before the edit, so 0 shows that the empty text was stored as zero and
        // not ignored.
        QCOMPARE(js(fixture.sql("SELECT sort_order FROM subjects")[0]["sort_order"]), js(Json(0)));
        QCOMPARE(fixture.frame().toastText(), QStringLiteral("Matière enregistrée."));
        QCOMPARE(save->text(), QStringLiteral("Ajouter"));
        QCOMPARE(field(page, "subjectOrder")->text(), QStringLiteral("2"));  // one row shown, plus one

        click(page->findChild<QPushButton*>(QStringLiteral("editSubject_") + id));
        click(page->findChild<QPushButton*>(QStringLiteral("cancelEdit")));
        QCOMPARE(field(page, "subjectName")->text(), QString());
        // Cancelling puts the order back to 0, whereas the save above proposed 2.
        QCOMPARE(field(page, "subjectOrder")->text(), QStringLiteral("0"));
        QVERIFY(!page->findChild<QPushButton*>(QStringLiteral("cancelEdit"))->isVisible());

        // The answer must be queued before the click, since the deletion asks its question first.
        fixture.dialogs().confirmAnswers << true;
        click(page->findChild<QPushButton*>(QStringLiteral("deleteSubject_") + id));
        fixture.settle();
        QCOMPARE(fixture.dialogs().questions.last(), QStringLiteral("Supprimer cette matière ?"));
        QCOMPARE(fixture.frame().toastText(), QStringLiteral("Matière supprimée."));
        QCOMPARE(page->table()->rowCount(), 0);
    }

    void theChosenClassSurvivesAReloadAndAnEmptyClassSaysSo()
    {
        FrameFixture fixture;
        auto* page = static_cast<ui::SubjectsPage*>(fixture.open(QStringLiteral("subjects")));
        // With no class in the database there is nothing to choose, and the choice is an empty
        // string.
        QCOMPARE(page->chosenClass(), QString());
        // Classes arriving later: the first becomes the chosen class.
        const Json a = fixture.request("/classes", "POST", {{"name", "A"}, {"sort_order", 1}});
        const Json b = fixture.request("/classes", "POST", {{"name", "B"}, {"sort_order", 2}});
        fixture.request("/subjects", "POST", {{"class_id", a["id"]}, {"name", "SVT"}});
        // The page pointer taken before this reload is used after it, so the test relies on the
        // page object being kept.
        fixture.reload();
        // The choice is the class id as text, not its name or its place in the list.
        QCOMPARE(page->chosenClass(), QString::number(a["id"].get<long long>()));
        QCOMPARE(page->table()->rowCount(), 1);

        // Index 1 is B, since the selector follows sort_order; B has no subject yet.
        page->findChild<ui::SelectField*>(QStringLiteral("subjectClass"))->input()->setCurrentIndex(1);
        // The page's table counts subjects and gives 0, while the inner QTableWidget has one real
        // row. That row holds the message, in a cell spanning all five columns.
        QCOMPARE(page->table()->rowCount(), 0);
        QTableWidget* table = page->table()->table();
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("Aucune donnée."));
        QCOMPARE(table->columnSpan(0, 0), 5);

        click(fixture.frame().topBar()->refreshButton());
        fixture.settle();
        // B is still chosen after the refresh; falling back to the first class would give A's id.
        QCOMPARE(page->chosenClass(), QString::number(b["id"].get<long long>()));
        // A new subject goes to the chosen class.
        retype(field(page, "subjectName"), QStringLiteral("E.P.S"));
        click(page->findChild<QPushButton*>(QStringLiteral("saveSubject")));
        fixture.settle();
        // Comparing with B's id shows that the form follows the selector and not the first class.
        QCOMPARE(js(fixture.sql("SELECT class_id FROM subjects WHERE name='E.P.S'")[0]["class_id"]), js(b["id"]));
    }
};

QTEST_MAIN(SubjectsPageTest)
#include "subjects_page_test.moc"

/*
 * Checks the classes page of a Qt application, from its pure filter and ordering function up to
 * adding, editing and deleting a class through the widgets. The widget tests each build their own
 * FrameFixture, drive the page by typing and clicking, then compare the folders, the toast and the
 * rows read back by SQL. Requests and reloads run through the fixture, so a test that sends
 * something calls settle() before it looks at the result. Widgets are found by object name, which
 * makes those names part of what the tests depend on.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ui/frame/app_frame.h"
#include "ui/pages/reference/classes_page.h"
#include "ui/support/frame_fixture.h"
#include "ui/widgets/text_field.h"

using namespace kerovane;
using namespace kerovane::test;

namespace {

// Reads the shown order from the screen positions, since findChildren follows the object tree and
// says nothing of where the grid has placed a label.
QStringList folderNames(QWidget* page)
{
    // Folders in grid order: top to bottom, then left to right.
    QList<QLabel*> labels = page->findChildren<QLabel*>(QStringLiteral("folderName"));
    std::sort(labels.begin(), labels.end(), [](QLabel* a, QLabel* b) {
        // Each label may sit in a different parent, so its own position is not comparable; both
        // are mapped to the window first.
        const QPoint pa = a->mapTo(a->window(), QPoint());
        const QPoint pb = b->mapTo(b->window(), QPoint());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    QStringList names;
    for (QLabel* label : labels)
        names << label->text();
    return names;
}

}  // namespace

class ClassesPageTest : public QObject {
    Q_OBJECT
private slots:
    // Calls the static filter directly, so no frame or page is needed. The expected lists fix both
    // which classes are kept and their order.
    void searchKeepsNamesAndCyclesAndOrdersByLevelThenName()
    {
        // The sample mixes the awkward inputs: an empty cycle, a null one, a level given as the
        // text "2" and a class without any level. The expected order shows the missing level
        // coming before 1, and "2" ranking with the number 2.
        const Json classes = Json::parse(R"([
            {"name": "Zèbre", "cycle": "", "sort_order": 2},
            {"name": "éveil", "cycle": "MATERNELLE", "sort_order": 2},
            {"name": "Alpha", "cycle": null, "sort_order": "2"},
            {"name": "TERMINALE", "cycle": "LYCEE", "sort_order": 9},
            {"name": "Seconde", "cycle": "Cycle Term", "sort_order": 1},
            {"name": "6ème", "cycle": "COLLEGE"}
        ])");
        struct Case {
            const char* search;
            QStringList expected;
        };
        // Three classes share level 2 and come out as Alpha, éveil, Zèbre; a plain code point
        // comparison would put Zèbre before éveil. "term" keeps Seconde through its cycle "Cycle
        // Term" and TERMINALE through its name, and "ÈME" finds "6ème", so case is ignored on
        // accented letters too.
        const Case cases[] = {
            {"", {"6ème", "Seconde", "Alpha", "éveil", "Zèbre", "TERMINALE"}},
            {"term", {"Seconde", "TERMINALE"}},
            {"ÈME", {"6ème"}},
            {"mat", {"éveil"}},
            {"rien", {}},
        };
        for (const Case& c : cases) {
            QStringList names;
            for (const Json& kept : ui::ClassesPage::visibleClasses(classes, QString::fromUtf8(c.search)))
                names << QString::fromStdString(kept["name"].get<std::string>());
            // The message carries the search and the names obtained, because a bare failure inside
            // the loop would not tell which case it was.
            QVERIFY2(names == c.expected,
                     qPrintable(QString::fromUtf8(c.search) + QStringLiteral(": ") + names.join(',')));
        }
    }

    void foldersShowTheirStudentsAndFollowTheSearch()
    {
        FrameFixture fixture;
        // TERMINALE is created first but with the higher sort_order, so finding 6ème first below
        // proves the sort and not the order of insertion.
        fixture.request("/classes", "POST", {{"name", "TERMINALE"}, {"cycle", "LYCEE"}, {"sort_order", 3}});
        const Json six =
            fixture.request("/classes", "POST", {{"name", "6ème"}, {"cycle", "COLLEGE"}, {"sort_order", 1}});
        for (const char* name : {"RABE", "RAKOTO"})
            fixture.request("/students", "POST", {{"last_name", name}, {"first_name", "X"}, {"class_id", six["id"]}});
        // The rows were created by requests and not through the page, so the reload comes before
        // anything is read from it.
        fixture.reload();
        QWidget* page = fixture.open(QStringLiteral("classes"));
        QCOMPARE(folderNames(page), (QStringList{"6ème", "TERMINALE"}));
        // The folder's object name ends with the class id, which is known only from the reply to
        // the POST.
        QWidget* folder =
            page->findChild<QWidget*>(QStringLiteral("folder_") + QString::number(six["id"].get<long long>()));
        QCOMPARE(folder->findChild<QLabel*>(QStringLiteral("folderLine"))->text(),
                 QStringLiteral("COLLEGE • 2 élève(s)"));
        QVERIFY(!page->findChild<QLabel*>(QStringLiteral("closedYearNote"))->isVisible());

        auto* search = page->findChild<ui::TextField*>(QStringLiteral("classSearch"));
        QCOMPARE(search->input()->placeholderText(), QStringLiteral("TERMINALE, 6ème..."));
        // "lyc" occurs in the cycle LYCEE and in neither name, so this match can only come from
        // the cycle.
        typeText(search->input(), QStringLiteral("lyc"));
        QCOMPARE(folderNames(page), QStringList{"TERMINALE"});
        // The search survives a reload.
        fixture.reload();
        QCOMPARE(folderNames(page), QStringList{"TERMINALE"});
    }

    // Follows one class through its whole life on a single page, so each step relies on the state
    // left by the one before: refused, added, edited, kept, then deleted.
    void addEditAndDelete()
    {
        FrameFixture fixture;
        QWidget* page = fixture.open(QStringLiteral("classes"));
        auto* name = page->findChild<ui::TextField*>(QStringLiteral("className"));
        auto* cycle = page->findChild<ui::TextField*>(QStringLiteral("classCycle"));
        auto* order = page->findChild<ui::TextField*>(QStringLiteral("classOrder"));
        auto* save = page->findChild<QPushButton*>(QStringLiteral("saveClass"));
        QCOMPARE(cycle->text(), QStringLiteral("CYCLE SECONDAIRE"));
        QCOMPARE(order->text(), QStringLiteral("0"));
        QCOMPARE(save->text(), QStringLiteral("Ajouter"));
        QVERIFY(!page->findChild<QPushButton*>(QStringLiteral("cancelEdit"))->isVisible());

        // Required name: nothing is sent without it, nor with blanks only;
        // the name field asks for it.
        const size_t sentBefore = fixture.sent().size();
        // This first click tries the name field as it opens; the loop then tries spaces, a tab and
        // no-break spaces.
        click(save);
        for (const QString& blank : {QStringLiteral("   "), QStringLiteral("\t"), QStringLiteral("\u00a0 \u00a0")}) {
            name->input()->setText(blank);
            // Focus is put on another field first, so finding it in the name field afterwards
            // shows that the refusal moved it there.
            order->input()->setFocus();
            QTest::keyClick(order->input(), Qt::Key_Return);
            QVERIFY2(name->input()->hasFocus(), qPrintable(blank));
            click(save);
        }
        // Settling before the count gives a request wrongly sent the time to show up in it.
        fixture.settle();
        QCOMPARE(fixture.sent().size(), sentBefore);
        QCOMPARE(js(fixture.sql("SELECT COUNT(*) AS n FROM classes")[0]["n"]), js(Json(0)));

        retype(name, QStringLiteral("Première"));
        retype(order, QStringLiteral("2"));
        QTest::keyClick(order->input(), Qt::Key_Return);
        fixture.settle();
        QCOMPARE(fixture.frame().toastText(), QStringLiteral("Classe enregistrée."));
        // The cycle was never typed, so the stored value is the one the form proposed. js() gives
        // JSON text, so the number 2 would not match the string "2".
        QCOMPARE(js(fixture.sql("SELECT name, cycle, sort_order FROM classes")[0]),
                 js(Json::parse(R"({"name": "Première", "cycle": "CYCLE SECONDAIRE", "sort_order": 2})")));
        QCOMPARE(name->text(), QString());

        // Edit buttons share one object name; with a single class in the database there is only
        // one to find.
        click(page->findChild<QPushButton*>(QStringLiteral("editClass")));
        QCOMPARE(name->text(), QStringLiteral("Première"));
        QCOMPARE(order->text(), QStringLiteral("2"));
        QCOMPARE(save->text(), QStringLiteral("Modifier"));
        retype(cycle, QStringLiteral("LYCÉE"));
        click(save);
        fixture.settle();
        // A count of 1 shows that saving in edit mode changed the row instead of adding a second
        // one.
        QCOMPARE(js(fixture.sql("SELECT COUNT(*) AS n, cycle FROM classes")[0]),
                 js(Json::parse(R"({"n": 1, "cycle": "LYCÉE"})")));
        QCOMPARE(save->text(), QStringLiteral("Ajouter"));

        // Answers for the two deletions below, used in order: the first is refused and the class
        // stays, the second is accepted and it goes.
        fixture.dialogs().confirmAnswers << false << true;
        click(page->findChild<QPushButton*>(QStringLiteral("deleteClass")));
        fixture.settle();
        QCOMPARE(fixture.dialogs().questions.last(), QStringLiteral("Supprimer cette classe ?"));
        QCOMPARE(js(fixture.sql("SELECT COUNT(*) AS n FROM classes")[0]["n"]), js(Json(1)));
        click(page->findChild<QPushButton*>(QStringLiteral("deleteClass")));
        fixture.settle();
        QCOMPARE(fixture.frame().toastText(), QStringLiteral("Classe supprimée."));
        QCOMPARE(js(fixture.sql("SELECT COUNT(*) AS n FROM classes")[0]["n"]), js(Json(0)));
        QVERIFY(folderNames(page).isEmpty());
    }
};

// Supplies main() with the application object widgets need. The .moc include below is required
// because a class with Q_OBJECT is declared in a .cpp.
QTEST_MAIN(ClassesPageTest)
#include "classes_page_test.moc"

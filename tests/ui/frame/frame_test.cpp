/*
 * Checks the application frame around the pages: the first load and its failure, the texts taken
 * from the school and the year, overlapping loads, the toast, navigation and the layout at several
 * widths. Each case builds its own fixture, changes the database or the window, then lets the
 * event loop run before reading the frame, because loads and layouts finish after the call that
 * starts them. Changes made with direct SQL reach the frame only after a reload.
 */
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include "actions/router.h"
#include "common/error.h"
#include "database/database.h"
#include "shell/database_worker.h"
#include "store/session.h"
#include "ui/frame/app_frame.h"
#include "ui/frame/sidebar.h"
#include "ui/frame/top_bar.h"
#include "ui/pages/page_table.h"
#include "ui/support/frame_fixture.h"
#include "ui/support/waits.h"
#include "ui/widgets/page_title.h"

using namespace kerovane;
using namespace kerovane::test;

class FrameTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheLoadingPanelUntilTheFirstLoadEnds()
    {
        // With false the fixture hands over the frame while its first load is still pending;
        // otherwise the loading panel would already be gone.
        FrameFixture fixture(std::nullopt, false);
        auto* loading = fixture.frame().findChild<QWidget*>(QStringLiteral("loadingPanel"));
        QVERIFY(loading && loading->isVisible());
        QCOMPARE(loading->findChild<QLabel*>(QStringLiteral("loadingText"))->text(),
                 QStringLiteral("Chargement de la base SQLite..."));
        // No page exists during the load, so code that reads currentPage() this early must expect
        // null.
        QVERIFY(!fixture.frame().currentPage());
        KEROVANE_WAIT_VERIFY(!fixture.frame().firstLoadPending());
        QVERIFY(!loading->isVisible());
        QCOMPARE(fixture.frame().currentPage()->objectName(), QStringLiteral("page_dashboard"));
    }

    void aFailedFirstLoadLeavesTheDefaultsAndItsMessage()
    {
        // Declared before the fixture, so the folder is removed only after the frame using it is
        // destroyed.
        QTemporaryDir dir;
        // A folder where the database file should be: opening it fails.
        const std::filesystem::path file = dir.filePath(QStringLiteral("folder")).toStdString();
        std::filesystem::create_directory(file);
        QString expected;
        // The expected text comes from running the same bootstrap action on the same path, so the
        // test does not depend on the database library's wording. If nothing is thrown, the text
        // stays empty and the check below stops the test.
        try {
            store::Session session(file);
            actions::dispatchAction(session, {"/bootstrap", "GET", Json()});
        } catch (const Error& error) {
            expected = QString::fromUtf8(error.what());
        }
        QVERIFY(!expected.isEmpty());

        FrameFixture fixture(file);
        ui::AppFrame& frame = fixture.frame();
        QCOMPARE(frame.toastText(), expected);
        QCOMPARE(frame.currentPage()->objectName(), QStringLiteral("page_dashboard"));
        QCOMPARE(js(frame.state().school["country"]), js(Json("Madagascar")));
        QCOMPARE(js(frame.state().settings["primary_color"]), js(Json("#111111")));
        // Along with the default country and colour, the lists stay empty, so the dashboard can be
        // shown without any loaded data.
        QVERIFY(frame.state().classes.empty());
        QCOMPARE(frame.topBar()->schoolText(), QStringLiteral("École"));
        QCOMPARE(frame.topBar()->yearText(), QStringLiteral("Année scolaire"));
        // A load failure starts no timer: the message stays.
        QTest::qWait(ui::AppFrame::kToastMilliseconds + 300);
        QCOMPARE(frame.toastText(), expected);
        // "Actualiser" tries again (and fails the same way).
        click(frame.topBar()->refreshButton());
        fixture.settle();
        QCOMPARE(frame.toastText(), expected);
    }

    void topBarAndBrandFollowTheSchoolAndTheYear()
    {
        struct Case {
            const char* name;
            const char* school;
            const char* year;
            int closed;
            const char* brand;
            const char* topSchool;
            const char* topYear;
        };
        // Empty names fall back to a generic caption, and the closed mark is added after that
        // fallback: an empty closed year gives "Année scolaire — CLÔTURÉE". The brand in the
        // sidebar shows the year without the mark in every row.
        const Case cases[] = {
            {"empty names", "", "", 0, "Année scolaire", "École", "Année scolaire"},
            {"named", "Lycée Ampefy", "2025-2026", 0, "2025-2026", "Lycée Ampefy", "2025-2026"},
            {"closed", "Lycée Ampefy", "2025-2026", 1, "2025-2026", "Lycée Ampefy", "2025-2026 — CLÔTURÉE"},
            {"closed without name", "", "", 1, "Année scolaire", "École", "Année scolaire — CLÔTURÉE"},
        };
        FrameFixture fixture;
        for (const Case& c : cases) {
            // Neither update has a WHERE clause, so the active school and year are reached without
            // knowing their ids.
            fixture.sql("UPDATE schools SET name=?", Json::array({c.school}));
            fixture.sql("UPDATE academic_years SET name=?, is_closed=?", Json::array({c.year, c.closed}));
            fixture.reload();
            const auto* frame = &fixture.frame();
            // The row's name is passed as the message, since a bare failure inside the loop would
            // not tell which case broke.
            QVERIFY2(frame->sidebar()->yearText() == QString::fromUtf8(c.brand), c.name);
            QVERIFY2(frame->topBar()->schoolText() == QString::fromUtf8(c.topSchool), c.name);
            QVERIFY2(frame->topBar()->yearText() == QString::fromUtf8(c.topYear), c.name);
        }
    }

    void overlappingLoadsEndOnTheLastAnswer()
    {
        FrameFixture fixture;
        ui::AppFrame& frame = fixture.frame();
        QStringList ended;
        // Declared after the list that the callbacks write to, so it is destroyed before that
        // list.
        QObject context;
        frame.load(&context, [&] { ended << frame.topBar()->schoolText(); });
        // A change lands between the two loads; the frame must not wait for either.
        fixture.worker().post(
            [](store::Session& session) {
                session.openDatabase().execute("UPDATE schools SET name='Collège Tsara'");
                return Json();
            },
            nullptr, nullptr);
        frame.load(&context, [&] { ended << frame.topBar()->schoolText(); });
        // No callback may run inside load() itself. Both answers arrive once the wait below lets
        // the event loop turn.
        QVERIFY(ended.isEmpty());
        KEROVANE_WAIT_COMPARE(ended.size(), 2);
        // The first answer still carries the school's initial name and the second the new one.
        // This holds because the worker takes the load, the update and the second load in the
        // order they were posted.
        QCOMPARE(ended, (QStringList{QStringLiteral("École Démo Excellence"), QStringLiteral("Collège Tsara")}));
    }

    void toastClearsWithTheOldestTimer()
    {
        FrameFixture fixture;
        ui::AppFrame& frame = fixture.frame();
        QElapsedTimer clock;
        // Started before the first message, so the measured time is never shorter than that
        // message's age.
        clock.start();
        frame.notify(QStringLiteral("Premier"));
        auto* toast = frame.findChild<QLabel*>(QStringLiteral("toast"));
        QVERIFY(toast->isVisible());
        QTest::qWait(1000);
        frame.notify(QStringLiteral("Second"));
        QCOMPARE(frame.toastText(), QStringLiteral("Second"));
        // Sleeps up to 3200 ms after the start, not for a fixed time: if the first wait ended at
        // 1010 ms, 2190 remain. Both messages are then still within the first timer's 3800 ms.
        QTest::qWait(3200 - int(clock.elapsed()));
        QCOMPARE(frame.toastText(), QStringLiteral("Second"));
        // The first message's timer clears the second one, 3800 ms after the first.
        QTRY_VERIFY_WITH_TIMEOUT(frame.toastText().isEmpty(), 2000);
        // The second message came at about 1000 ms, so a timer of its own would end near 4800 ms.
        // Clearing before 4700 ms therefore has to come from the first timer.
        QVERIFY2(clock.elapsed() < 4700, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!toast->isVisible());
    }

    void navigationShowsEveryPageInOrder()
    {
        FrameFixture fixture;
        ui::AppFrame& frame = fixture.frame();
        for (const auto& entry : ui::kPages) {
            const QString key = QString::fromLatin1(entry.key);
            QPushButton* button = frame.sidebar()->button(key);
            QVERIFY(button);
            // Qt reads a single "&" in a button's text as a shortcut mark, so captions containing
            // one are doubled on the button and must be undone before comparing.
            QCOMPARE(button->text().replace(QStringLiteral("&&"), QStringLiteral("&")),
                     QString::fromUtf8(entry.caption));
            QWidget* page = fixture.open(key);
            QCOMPARE(page->objectName(), QStringLiteral("page_") + key);
            QVERIFY(button->isChecked());
            if (key != QLatin1String("dashboard"))
                QVERIFY2(page->findChild<ui::PageTitle*>(), qPrintable(key));
        }
        // The current page's button changes nothing: the page is kept.
        QWidget* bank = frame.currentPage();
        // Relies on "bank" being the last entry of kPages, the page on which the loop ended.
        // Comparing pointers shows that the page was not rebuilt.
        click(frame.sidebar()->button(QStringLiteral("bank")));
        QCOMPARE(frame.currentPage(), bank);
        frame.setPage(QStringLiteral("students"));
        QCOMPARE(frame.currentPage()->objectName(), QStringLiteral("page_students"));
    }

    void narrowWindowsMoveTheSidebarAbove()
    {
        FrameFixture fixture;
        ui::AppFrame& frame = fixture.frame();
        auto* mainScroll = frame.findChild<QScrollArea*>(QStringLiteral("mainScroll"));
        // Positions are relative to the buttons' parent. Equal x values mean one column; a larger
        // x for "years" means that it sits in a column to the right of "dashboard".
        auto column = [&](const char* key) { return frame.sidebar()->button(QString::fromLatin1(key))->x(); };
        QVERIFY(!mainScroll->widget()->isAncestorOf(frame.sidebar()));
        QCOMPARE(column("dashboard"), column("years"));

        // The widths step through the layouts: 1000 puts the sidebar inside the scrolled content
        // in two columns, 680 keeps it there in one, and 1280 takes it out again. Going back up
        // matters, because the sidebar must also leave the scroll area. Each check waits for the
        // layout to follow the resize.
        frame.resize(1000, 800);
        KEROVANE_WAIT_VERIFY(mainScroll->widget()->isAncestorOf(frame.sidebar()));
        KEROVANE_WAIT_VERIFY(column("years") > column("dashboard"));  // two columns

        frame.resize(680, 800);
        KEROVANE_WAIT_COMPARE(column("years"), column("dashboard"));
        QVERIFY(mainScroll->widget()->isAncestorOf(frame.sidebar()));

        frame.resize(1280, 820);
        KEROVANE_WAIT_VERIFY(!mainScroll->widget()->isAncestorOf(frame.sidebar()));
    }
};

QTEST_MAIN(FrameTest)
#include "frame_test.moc"

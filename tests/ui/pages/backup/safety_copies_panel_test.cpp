/*
 * Drives the safety copies list of the backup page inside a whole frame: buttons are clicked, then
 * the rows, the toast, the recorded dialogs and the database are compared. Every test builds its
 * own FrameFixture and queues the dialog answers before the click that asks for them. Restoring
 * goes on after the click returns, so its results are read once the panel is no longer busy. Rows
 * show the moment of their copy, hence the clock is pinned ahead of the step that makes one, and
 * it is released after each test because it outlives the fixture.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "actions/window_state.h"
#include "common/build_config.h"
#include "common/clock.h"
#include "ui/frame/app_frame.h"
#include "ui/pages/backup/backup_page.h"
#include "ui/pages/backup/safety_copies_panel.h"
#include "ui/support/frame_fixture.h"
#include "ui/support/page_checks.h"
#include "ui/support/waits.h"

using namespace kerovane;
using namespace kerovane::test;
using namespace std::chrono;

namespace {

// Names are in local time: the tests pin the zone to UTC.
class UtcZone {
public:
    UtcZone()
    {
        // The order matters: tzset makes the C library read TZ again, so it has to come after the
        // variable is set.
        qputenv("TZ", "UTC");
        tzset();
    }
};

ui::SafetyCopiesPanel* openCopies(FrameFixture& fixture)
{
    auto* page = qobject_cast<ui::BackupPage*>(fixture.open(QStringLiteral("backup")));
    // The cast gives null both when nothing opened and when another page did. qFatal ends the
    // whole test program, so callers use the result unchecked.
    if (!page || !page->copiesPanel())
        qFatal("the backup page did not open with its copies");
    return page->copiesPanel();
}

QPushButton* restoreButton(ui::SafetyCopiesPanel* panel, const Json& copy)
{
    // The object name ends with the copy's own name, so a button is found by its copy and not by
    // its row, which moves down when a newer copy arrives. Null when no row holds that copy.
    return panel->findChild<QPushButton*>(QStringLiteral("restoreCopy_") +
                                          QString::fromStdString(copy["name"].get<std::string>()));
}

size_t classCount(FrameFixture& fixture)
{
    return fixture.sql("SELECT id FROM classes").size();
}

void pinClock(int hour, int minute)
{
    // The sum is a UTC time: pinClock(9, 5) reads 15/12/2026 à 09:05 in the rows because the local
    // zone is UTC as well.
    setClockForTesting(sys_days{2026y / December / 15} + hours(hour) + minutes(minute));
}

}  // namespace

class SafetyCopiesPanelTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { static UtcZone zone; }
    // Runs after a failed test too, so a pinned hour cannot leak into the tests that use the real
    // clock.
    void cleanup() { setClockForTesting(std::nullopt); }

    void showsTheCopiesNewestFirstWithTheirDateReasonAndSize()
    {
        // Pinned before the fixture exists: building it already makes a copy, which would
        // otherwise carry the real time and not 08:00.
        pinClock(8, 0);
        FrameFixture fixture;  // the first opening makes the day's copy
        pinClock(9, 5);
        fixture.request("/copies", "POST", {{"reason", "avant-cloture"}});
        pinClock(10, 30);
        fixture.request("/copies", "POST", {{"reason", "avant-restauration"}});

        ui::SafetyCopiesPanel* panel = openCopies(fixture);
        // Three rows: the day's copy and the two requested above.
        KEROVANE_WAIT_COMPARE(panel->rowCount(), 3);
        const QStringList moments{panel->cellText(0, 0), panel->cellText(1, 0), panel->cellText(2, 0)};
        QCOMPARE(moments, (QStringList{QStringLiteral("15/12/2026 à 10:30"), QStringLiteral("15/12/2026 à 09:05"),
                                       QStringLiteral("15/12/2026 à 08:00")}));
        // The reason keys are shown as words, avant-cloture becoming "avant clôture"; the copy
        // nobody asked for reads "quotidienne".
        const QStringList reasons{panel->cellText(0, 1), panel->cellText(1, 1), panel->cellText(2, 1)};
        QCOMPARE(reasons, (QStringList{QStringLiteral("avant restauration"), QStringLiteral("avant clôture"),
                                       QStringLiteral("quotidienne")}));
        // The size depends on the database file, so just its unit is compared.
        QVERIFY2(panel->cellText(0, 2).endsWith(QStringLiteral(" Ko")), qPrintable(panel->cellText(0, 2)));
        QVERIFY(!panel->findChild<QLabel*>(QStringLiteral("noCopies"))->isVisible());
        for (const Json& copy : panel->copies())
            QCOMPARE(restoreButton(panel, copy)->text(), QStringLiteral("Restaurer cette copie"));
    }

    void restoringACopyAsksNamingItsDateThenBringsItBackAndKeepsWhatItReplaced()
    {
        pinClock(8, 0);
        FrameFixture fixture;
        fixture.request("/classes", "POST", {{"name", "6ème A"}});
        pinClock(9, 5);
        // Holds 6ème A alone, since 5ème B is added after it. Restoring it must therefore bring
        // two classes down to one.
        const Json chosen = fixture.request("/copies", "POST", Json::object());
        fixture.request("/classes", "POST", {{"name", "5ème B"}});
        fixture.reload();
        ui::SafetyCopiesPanel* panel = openCopies(fixture);
        KEROVANE_WAIT_COMPARE(panel->rowCount(), 2);

        // First a refusal: the question is put, and both classes are still there afterwards.
        fixture.dialogs().confirmAnswers.enqueue(false);
        click(restoreButton(panel, chosen));
        fixture.settle();
        QCOMPARE(fixture.dialogs().questions,
                 QStringList{QStringLiteral("Restaurer la copie du 15/12/2026 à 09:05 ?")});
        QCOMPARE(classCount(fixture), size_t(2));

        // A third hour tells the copy of the replaced state (11:45) from the chosen one (09:05).
        pinClock(11, 45);
        fixture.dialogs().confirmAnswers.enqueue(true);
        click(restoreButton(panel, chosen));
        // Looked at before the event loop turns again, while the restoration has started but
        // cannot have been reported as finished.
        QVERIFY(panel->isBusy());
        QVERIFY(panel->findChild<QWidget*>(QStringLiteral("copyRestoring"))->isVisible());
        KEROVANE_WAIT_VERIFY(!panel->isBusy());
        QCOMPARE(fixture.frame().toastText(), QStringLiteral("Copie du 15/12/2026 à 09:05 restaurée."));
        QVERIFY(!fixture.frame().toastIsFailure());
        fixture.settle();
        QCOMPARE(classCount(fixture), size_t(1));
        KEROVANE_WAIT_COMPARE(fixture.frame().state().classes.size(), size_t(1));  // reloaded
        // What was replaced is itself a copy, at the top of the list.
        KEROVANE_WAIT_COMPARE(panel->rowCount(), 3);
        QCOMPARE(panel->cellText(0, 0), QStringLiteral("15/12/2026 à 11:45"));
        QCOMPARE(panel->cellText(0, 1), QStringLiteral("avant restauration"));

        // The top copy is the state with two classes that was just replaced, so restoring it
        // undoes the first restoration.
        fixture.dialogs().confirmAnswers.enqueue(true);
        click(restoreButton(panel, panel->copies()[0]));
        KEROVANE_WAIT_VERIFY(!panel->isBusy());
        fixture.settle();
        QCOMPARE(classCount(fixture), size_t(2));
    }

    void aDamagedCopyIsRefusedWithItsMessageAndNothingChanges()
    {
        pinClock(8, 0);
        FrameFixture fixture;
        fixture.request("/classes", "POST", {{"name", "6ème A"}});
        const Json chosen = fixture.request("/copies", "POST", Json::object());
        fixture.request("/classes", "POST", {{"name", "5ème B"}});
        {
            // The copies lie in a folder beside the database file.
            const auto file = std::filesystem::path(fixture.databaseFile()).parent_path() / "copies" /
                              chosen["name"].get<std::string>();
            // Opening for both reading and writing keeps the contents; writing alone would empty
            // the file. The enclosing block closes the stream, so the damage is on disk before the
            // restoration reads it.
            std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
            bytes.seekp(100);  // the header past its first line: the file is no database any more
            bytes.write("\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5", 8);
        }
        ui::SafetyCopiesPanel* panel = openCopies(fixture);
        // Two rows although both copies were made at the pinned 08:00: the day's one and the one
        // asked for.
        KEROVANE_WAIT_COMPARE(panel->rowCount(), 2);

        fixture.dialogs().confirmAnswers.enqueue(true);
        click(restoreButton(panel, chosen));
        KEROVANE_WAIT_VERIFY(!panel->isBusy());
        QVERIFY2(fixture.frame().toastText().startsWith(
                     QStringLiteral("La copie du 15/12/2026 à 08:00 est endommagée : elle n’a pas été restaurée et "
                                    "rien n’a changé")),
                 qPrintable(fixture.frame().toastText()));
        QVERIFY(fixture.frame().toastIsFailure());
        QCOMPARE(classCount(fixture), size_t(2));
        // Pending work is let through before counting, so that a late third row would be noticed.
        fixture.settle();
        QCOMPARE(panel->rowCount(), 2);  // no copy of a state that was not replaced
    }

    void theFolderOpensThroughTheDialogs()
    {
        FrameFixture fixture;
        ui::SafetyCopiesPanel* panel = openCopies(fixture);
        KEROVANE_WAIT_COMPARE(panel->rowCount(), 1);
        const QString folder =
            QString::fromStdString((std::filesystem::path(fixture.databaseFile()).parent_path() / "copies").string());

        fixture.dialogs().openFolderAnswers.enqueue(true);
        click(panel->findChild<QPushButton*>(QStringLiteral("openCopiesFolder")));
        QCOMPARE(fixture.dialogs().openedFolders, QStringList{folder});
        // An opened folder needs no message; the toast speaks up for the failure below.
        QCOMPARE(fixture.frame().toastText(), QString());

        fixture.dialogs().openFolderAnswers.enqueue(false);
        click(panel->findChild<QPushButton*>(QStringLiteral("openCopiesFolder")));
        QCOMPARE(fixture.frame().toastText(), QStringLiteral("Le dossier %1 n’a pas pu être ouvert.").arg(folder));
        QVERIFY(fixture.frame().toastIsFailure());
    }

    void aBackupRestoredFromTheSamePageShowsItsCopy()
    {
        FrameFixture fixture;
        auto* page = qobject_cast<ui::BackupPage*>(fixture.open(QStringLiteral("backup")));
        KEROVANE_WAIT_COMPARE(page->copiesPanel()->rowCount(), 1);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("vide.json"));
        {
            // The unnamed stream closes at the end of the statement, so the file is complete
            // before the page reads it.
            std::ofstream(path.toStdString()) << fixture.request("/backup/export").dump(2);
        }
        // Two dialogs follow the one click: the choice of the file, then the confirmation.
        fixture.dialogs().fileAnswers.enqueue(path);
        fixture.dialogs().confirmAnswers.enqueue(true);
        click(page->findChild<QPushButton*>(QStringLiteral("chooseBackupFile")));
        KEROVANE_WAIT_VERIFY(!page->isBusy());
        KEROVANE_WAIT_COMPARE(page->copiesPanel()->rowCount(), 2);
        QCOMPARE(page->copiesPanel()->cellText(0, 1), QStringLiteral("avant restauration"));
    }

    void aClosureWhoseCopyFailedIsDoneAndSaysSo()
    {
        FrameFixture fixture;
        const auto copies = std::filesystem::path(fixture.databaseFile()).parent_path() / "copies";
        // A plain file takes the place of the folder, so no copy can be written under that path
        // while the closure itself can still go through.
        std::filesystem::remove_all(copies);
        std::ofstream(copies) << "pas un dossier";
        auto* years = fixture.open(QStringLiteral("years"));
        fixture.settle();
        auto* code = years->findChild<QLineEdit*>(QStringLiteral("closureCode"));
        QVERIFY(code);
        typeText(code, QString::fromUtf8(build::kInitialClosureCode));
        // dump turns a numeric id into its bare digits, so an id of 1 leads to the button close_1.
        const QString id = QString::fromStdString(fixture.sql("SELECT id FROM academic_years")[0]["id"].dump());
        fixture.dialogs().confirmAnswers.enqueue(true);
        click(years->findChild<QPushButton*>(QStringLiteral("close_") + id));
        fixture.settle();
        // Compared up to the colon, as the cause that follows comes from the failure itself.
        KEROVANE_WAIT_VERIFY(fixture.frame().toastText().startsWith(
            QStringLiteral("Année scolaire clôturée. La copie de sécurité n’a pas pu être faite : ")));
        QVERIFY(fixture.frame().toastIsFailure());
        // The closure stands even though the toast is marked as a failure.
        QCOMPARE(fixture.sql("SELECT is_closed FROM academic_years")[0]["is_closed"].get<int>(), 1);
    }

    void everyControlIsReachableAndNamed()
    {
        FrameFixture fixture;
        ui::SafetyCopiesPanel* panel = openCopies(fixture);
        KEROVANE_WAIT_COMPARE(panel->rowCount(), 1);
        const QStringList problems = controlsUnreachableOrUnnamed(panel);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

// The Q_OBJECT class is defined in a .cpp, so its moc output is included here, below the class.
QTEST_MAIN(SafetyCopiesPanelTest)
#include "safety_copies_panel_test.moc"

/*
 * Drives the backup page through its buttons in a real frame, with a store behind it and scripted
 * dialogs. Each test queues the answers the dialogs will give, clicks, waits while the page is
 * busy, then checks the toast, the questions recorded and the rows in the store. Answers must be
 * queued before the click that uses them. Saving, restoring, refused or unreadable files and
 * keyboard access are covered, and the clock is put back after each test.
 */
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>

#include "actions/window_state.h"
#include "common/clock.h"
#include "ui/frame/app_frame.h"
#include "ui/pages/backup/backup_page.h"
#include "ui/support/frame_fixture.h"
#include "ui/support/page_checks.h"
#include "ui/support/waits.h"

using namespace kerovane;
using namespace kerovane::test;
using namespace std::chrono;

namespace {

// Does not return null, so the tests use the result unchecked. It stops the program with qFatal
// because QVERIFY contains a plain return and cannot be used in a function that returns a value.
ui::BackupPage* openBackup(FrameFixture& fixture)
{
    auto* page = qobject_cast<ui::BackupPage*>(fixture.open(QStringLiteral("backup")));
    if (!page)
        qFatal("the backup page did not open");
    return page;
}

QPushButton* button(QWidget* page, const char* name)
{
    return page->findChild<QPushButton*>(QLatin1String(name));
}

// Counts in the store itself and not in the window's state, so it shows what a restore did even
// before the window is reloaded.
size_t classCount(FrameFixture& fixture)
{
    return fixture.sql("SELECT id FROM classes").size();
}

// A short write counts as a failure too, so no test runs on half a file. The file is closed when
// the function returns, before the page reads it.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the test file");
}

// Compared word for word with the question the page asked, so a change of its wording has to be
// made here as well.
const QString kQuestion = QStringLiteral("Restaurer cette sauvegarde ? Les données actuelles seront remplacées.");

}  // namespace

class BackupPageTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each test and each data row, also after a failed one, so a fixed
    // clock does not leak into the next.
    void cleanup() { setClockForTesting(std::nullopt); }

    void theBackupIsWrittenWhereChosenUnderTheDaysName()
    {
        // Half an hour before midnight in UTC. Where local time runs further ahead than that, the
        // local day is already the next one, so the file name checked below also shows which day
        // is used.
        setClockForTesting(sys_days{2026y / March / 5} + 23h + 30min);
        FrameFixture fixture;
        fixture.request("/classes", "POST", {{"name", "6ème A"}});
        ui::BackupPage* page = openBackup(fixture);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("copie.json"));

        fixture.dialogs().savePathAnswers.enqueue(std::nullopt);  // the dialog closed: nothing written
        click(button(page, "makeBackup"));
        fixture.settle();
        // Checked before the second click, while the list should hold just the one proposal.
        QCOMPARE(fixture.dialogs().proposedPaths,
                 QStringList{QStringLiteral("sauvegarde_bulletin_scolaire_2026-03-05.json [json]")});
        QCOMPARE(fixture.frame().toastText(), QString());

        fixture.dialogs().savePathAnswers.enqueue(path);
        click(button(page, "makeBackup"));
        // Looked at right after the click, before the event loop runs again: the page must already
        // be busy and the button disabled, so that a second backup cannot be started.
        QVERIFY(page->isBusy());
        QVERIFY(!button(page, "makeBackup")->isEnabled());
        KEROVANE_WAIT_VERIFY(!page->isBusy());
        QCOMPARE(fixture.frame().toastText(), QStringLiteral("Sauvegarde générée et vérifiée."));
        QVERIFY(!fixture.frame().toastIsFailure());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // Fixes the beginning of the file exactly, including the order of the keys, the
        // indentation and the time taken from the test clock.
        QVERIFY(text.startsWith("{\n  \"version\": 2,\n  \"exported_at\": \"2026-03-05T23:30:00.000Z\""));
        const Json document = Json::parse(text.toStdString());
        QCOMPARE(js(document["tables"]["classes"][0]["name"]), js(Json("6ème A")));
        QVERIFY(button(page, "makeBackup")->isEnabled());
    }

    void aFileThatCannotBeWrittenIsSaid()
    {
        FrameFixture fixture;
        ui::BackupPage* page = openBackup(fixture);
        QTemporaryDir folder;
        // The folder "absent" is never created, so opening the file for writing fails.
        fixture.dialogs().savePathAnswers.enqueue(folder.filePath(QStringLiteral("absent/copie.json")));
        click(button(page, "makeBackup"));
        KEROVANE_WAIT_VERIFY(!page->isBusy());
        QVERIFY(fixture.frame().toastText().startsWith(QStringLiteral("Impossible d’écrire le fichier")));
        QVERIFY(fixture.frame().toastIsFailure());
    }

    void restoringReplacesTheDataOnlyWhenConfirmed()
    {
        FrameFixture fixture;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("vide.json"));
        // The export of a store without classes.
        writeFile(path, QByteArray::fromStdString(fixture.request("/backup/export").dump(2)));
        // Added after the export, so the file knows nothing of it: a restore must remove this
        // class, and a refusal must leave it.
        fixture.request("/classes", "POST", {{"name", "6ème A"}});
        // Brings the class into the window's state. Without it the state could be empty from the
        // start, and the last check would prove nothing.
        fixture.reload();
        ui::BackupPage* page = openBackup(fixture);

        fixture.dialogs().fileAnswers.enqueue(std::nullopt);  // no file chosen
        click(button(page, "chooseBackupFile"));
        // Without a file there is nothing to confirm, so no question may have been recorded.
        QVERIFY(fixture.dialogs().questions.isEmpty());

        fixture.dialogs().fileAnswers.enqueue(path);
        fixture.dialogs().confirmAnswers.enqueue(false);
        click(button(page, "chooseBackupFile"));
        fixture.settle();
        // The whole list is compared, so this also shows that the question was asked only once.
        QCOMPARE(fixture.dialogs().questions, QStringList{kQuestion});
        QCOMPARE(fixture.dialogs().details, QStringList{QStringLiteral("Fichier : vide.json")});
        QCOMPARE(fixture.dialogs().fileRequests.last(), ui::FileKind::Json);
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("chosenFile"))->text(), QStringLiteral("vide.json"));
        // The answer was no: the class is still there, although the name of the chosen file is
        // shown.
        QCOMPARE(classCount(fixture), size_t(1));
        QCOMPARE(fixture.frame().toastText(), QString());

        fixture.dialogs().fileAnswers.enqueue(path);
        fixture.dialogs().confirmAnswers.enqueue(true);
        click(button(page, "chooseBackupFile"));
        QVERIFY(page->isBusy());
        KEROVANE_WAIT_VERIFY(!page->isBusy());
        fixture.settle();
        QCOMPARE(fixture.frame().toastText(), QStringLiteral("Restauration terminée."));
        // The store is empty again, as in the file. The next check is a separate one: the window
        // must have loaded that state too.
        QCOMPARE(classCount(fixture), size_t(0));
        QVERIFY(fixture.frame().state().classes.empty());  // reloaded
    }

    // Each row runs the test of the same name once, with a new fixture. The column names and types
    // must match those fetched there. The first three rows are refused as invalid files, the last
    // by the database.
    void aRefusedFileChangesNothingAndIsSaid_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("not JSON") << QByteArray("Bonjour, ceci n’est pas du JSON")
                                  << QStringLiteral("Fichier de sauvegarde invalide.");
        QTest::newRow("cut short") << QByteArray("{\"version\": 2, \"tables\": {\"classes\": [")
                                   << QStringLiteral("Fichier de sauvegarde invalide.");
        QTest::newRow("no tables") << QByteArray("{\"version\": 2}")
                                   << QStringLiteral("Fichier de sauvegarde invalide.");
        // This one is well-formed and has tables, so it gets as far as the insert, where id 2
        // breaks the table's check. The message is the database's own, which is why the test looks
        // for it within the toast.
        QTest::newRow("a row the database refuses")
            << QByteArray("{\"tables\": {\"schools\": [{\"id\": 2, \"name\": \"Autre\"}]}}")
            << QStringLiteral("CHECK constraint failed: id = 1");
    }

    void aRefusedFileChangesNothingAndIsSaid()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        FrameFixture fixture;
        fixture.request("/classes", "POST", {{"name", "6ème A"}});
        ui::BackupPage* page = openBackup(fixture);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("fichier.json"));
        writeFile(path, content);
        fixture.dialogs().fileAnswers.enqueue(path);
        fixture.dialogs().confirmAnswers.enqueue(true);
        click(button(page, "chooseBackupFile"));
        KEROVANE_WAIT_VERIFY(!page->isBusy());
        QVERIFY2(fixture.frame().toastText().contains(message), qPrintable(fixture.frame().toastText()));
        QVERIFY(fixture.frame().toastIsFailure());
        // The class made beforehand must survive, also when the refusal comes from the database
        // during the restore.
        QCOMPARE(classCount(fixture), size_t(1));
        // After a failure the button must work again, so that another file can be chosen.
        QVERIFY(button(page, "chooseBackupFile")->isEnabled());
    }

    void aFileThatCannotBeReadIsSaid()
    {
        FrameFixture fixture;
        ui::BackupPage* page = openBackup(fixture);
        fixture.dialogs().fileAnswers.enqueue(QStringLiteral("/nulle/part/sauvegarde.json"));
        fixture.dialogs().confirmAnswers.enqueue(true);
        click(button(page, "chooseBackupFile"));
        KEROVANE_WAIT_VERIFY(!page->isBusy());
        QCOMPARE(fixture.frame().toastText(), QStringLiteral("Impossible de lire le fichier choisi."));
    }

    void everyControlIsReachableAndNamed()
    {
        FrameFixture fixture;
        ui::BackupPage* page = openBackup(fixture);
        // The helper returns all the problems found, and they are joined one per line so that a
        // failure names every such control at once.
        const QStringList problems = controlsUnreachableOrUnnamed(page);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(BackupPageTest)
#include "backup_page_test.moc"

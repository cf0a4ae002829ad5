// The toolkit's save dialog, answered by the test as a user would: it opens
// in the folder where the last file was saved, remembered between runs.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "ui/qt_dialogs.h"

using namespace kerovane;

namespace {

// Filled by answerNextDialog, possibly from a timer, so it must outlive the dialog it describes.
struct Seen {
    QString folder;
    QString proposed;
};

// Answers the next save dialog: notes where it opened and what it proposed,
// then saves as `path`, or cancels when `path` is empty.
void answerNextDialog(Seen* seen, const QString& path)
{
    // Called before saveFile, which blocks while its dialog is open. The first call therefore
    // finds no modal dialog and tries again every 20 ms, until the dialog's own event loop runs
    // the timer with the dialog showing.
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
        QTimer::singleShot(20, [seen, path] { answerNextDialog(seen, path); });
        return;
    }
    // Both values are read before selectFile below, which can change the dialog's folder and
    // selection. value(0) gives an empty string when nothing is proposed.
    seen->folder = dialog->directory().absolutePath();
    seen->proposed = dialog->selectedFiles().value(0);
    if (path.isEmpty()) {
        dialog->reject();
        return;
    }
    dialog->selectFile(path);
    // accept is a protected slot in QFileDialog, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(dialog, "accept");
}

}  // namespace

class QtDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Settings and folders of the test, not the user's.
        QStandardPaths::setTestModeEnabled(true);
        // A default QSettings finds its storage by the application name, so the name comes first;
        // clearing then removes any folder remembered from an earlier run of this test.
        QCoreApplication::setApplicationName(QStringLiteral("kerovane-qt-dialogs-test"));
        QSettings().clear();
    }

    void saveOpensWhereTheLastFileWentEvenInANewRun()
    {
        QTemporaryDir chosen;
        const QString target = chosen.filePath(QStringLiteral("carte.pdf"));
        Seen first;
        Seen second;
        Seen third;
        {
            ui::QtDialogs dialogs;
            answerNextDialog(&first, target);
            const ui::SaveResult saved =
                dialogs.saveFile(nullptr, QStringLiteral("bulletin_RABE_Soa_Trimestre_1_A4.pdf"), "%PDF-1.4 x");
            QCOMPARE(int(saved.outcome), int(ui::SaveOutcome::Saved));
            QCOMPARE(saved.path, target);
            QFile written(target);
            QVERIFY(written.open(QIODevice::ReadOnly));
            QCOMPARE(written.readAll(), QByteArray("%PDF-1.4 x"));
            QVERIFY(first.proposed.endsWith(QStringLiteral("/bulletin_RABE_Soa_Trimestre_1_A4.pdf")));
            // The first dialog must open somewhere else, otherwise finding the chosen folder in
            // the second one would prove nothing.
            QVERIFY(first.folder != QDir(chosen.path()).absolutePath());

            // An empty path cancels. The cancelled dialog still shows where it opened, and the
            // same folder is expected again in the third one, so cancelling must not forget it.
            answerNextDialog(&second, QString());
            const ui::SaveResult cancelled =
                dialogs.saveFile(nullptr, QStringLiteral("bulletins_6e_Annuel_A3.zip"), "PK");
            QCOMPARE(int(cancelled.outcome), int(ui::SaveOutcome::Cancelled));
            QVERIFY(cancelled.path.isEmpty());
            QCOMPARE(second.folder, QDir(chosen.path()).absolutePath());
            QCOMPARE(second.proposed, QDir(chosen.path()).filePath(QStringLiteral("bulletins_6e_Annuel_A3.zip")));
        }
        // The next run remembers it too.
        ui::QtDialogs later;
        // `later` is a new object that has saved nothing itself, so the folder it opens in must
        // come from what `dialogs` left behind.
        answerNextDialog(&third, QString());
        later.saveFile(nullptr, QStringLiteral("b.pdf"), "x");
        QCOMPARE(third.folder, QDir(chosen.path()).absolutePath());
    }

    void folderThatIsGoneIsNotOffered()
    {
        QString gone;
        {
            // The temporary folder is deleted at the end of this block, after a successful save
            // has made it the last one used.
            QTemporaryDir folder;
            gone = folder.path();
            ui::QtDialogs dialogs;
            Seen seen;
            answerNextDialog(&seen, folder.filePath(QStringLiteral("a.pdf")));
            QCOMPARE(int(dialogs.saveFile(nullptr, QStringLiteral("a.pdf"), "x").outcome), int(ui::SaveOutcome::Saved));
        }
        QVERIFY(!QDir(gone).exists());
        ui::QtDialogs dialogs;
        Seen seen;
        answerNextDialog(&seen, QString());
        dialogs.saveFile(nullptr, QStringLiteral("b.pdf"), "x");
        // Some folder must still be offered in place of the deleted one.
        QVERIFY(!seen.folder.isEmpty());
        QVERIFY(seen.folder != QDir(gone).absolutePath());
    }
};

QTEST_MAIN(QtDialogsTest)
#include "qt_dialogs_test.moc"

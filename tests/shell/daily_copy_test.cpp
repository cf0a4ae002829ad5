// The day's safety copy made when the window opens the database, and said
// in the toast when it cannot be made.
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "shell/application.h"
#include "shell/main_window.h"
#include "ui/frame/app_frame.h"
#include "ui/support/waits.h"

using namespace kerovane;

class DailyCopyTest : public QObject {
    Q_OBJECT
private slots:
    // Success has to stay silent: the copy appears on disk and no failure is shown.
    void theFirstStartOfTheDayLeavesACopyAndSaysNothing()
    {
        QTemporaryDir dir;
        const auto file = std::filesystem::path(dir.filePath(QStringLiteral("bulletin_scolaire.sqlite")).toStdString());
        shell::Application application(file);
        application.start();
        QVERIFY(QTest::qWaitForWindowExposed(application.window()));
        const auto copies = file.parent_path() / "copies";
        // is_empty() throws when the folder does not exist, so is_directory() has to be tested
        // first.
        KEROVANE_WAIT_VERIFY(std::filesystem::is_directory(copies) && !std::filesystem::is_empty(copies));
        // The copy can be on disk before the window has heard how it went. This pause gives a
        // failure message time to show, without which the next check could pass too early.
        QTest::qWait(100);
        QVERIFY(!application.frame()->toastIsFailure());
        application.stop();
    }

    void aDailyCopyThatFailsIsSaidAndTheWindowWorks()
    {
        QTemporaryDir dir;
        const auto file = std::filesystem::path(dir.filePath(QStringLiteral("bulletin_scolaire.sqlite")).toStdString());
        // A plain file takes the name of the folder, so the folder cannot be created. It must be
        // there before start(), which sets off the copy.
        std::ofstream(file.parent_path() / "copies") << "pas un dossier";
        shell::Application application(file);
        application.start();
        QVERIFY(QTest::qWaitForWindowExposed(application.window()));
        KEROVANE_WAIT_VERIFY(application.frame()->toastText().startsWith(
            QStringLiteral("La copie de sécurité n’a pas pu être faite : le dossier ")));
        QVERIFY(application.frame()->toastIsFailure());
        QVERIFY(!application.frame()->firstLoadPending());  // the first load went through
        application.stop();
    }
};

QTEST_MAIN(DailyCopyTest)
#include "daily_copy_test.moc"

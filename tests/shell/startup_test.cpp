/*
 * Checks the window program from its start to its end, and the worker that runs database jobs for
 * it. The window and the closing are tested in this process, while a failed start needs the real
 * program as a child process. In the worker tests, jobs go out through post() with a context
 * object, and their answers come back on the interface thread while the test waits. Each test that
 * opens a database uses its own temporary folder.
 */
#include <QApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <filesystem>

#include "shell/app_config.h"
#include "shell/application.h"
#include "shell/database_worker.h"
#include "shell/main_window.h"
#include "store/session.h"
#include "ui/support/waits.h"

using namespace kerovane;
using namespace kerovane::shell;

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void windowHasTitleSizeAndIcon()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("Kerovane"));
        QCOMPARE(window.size(), QSize(1280, 820));
        QCOMPARE(window.minimumSize(), QSize(0, 0));
        // QWIDGETSIZE_MAX is Qt's own default, meaning no upper limit.
        QCOMPARE(window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        const auto sizes = window.windowIcon().availableSizes();
        for (int s : {16, 24, 32, 48, 64, 128, 256})
            QVERIFY2(sizes.contains(QSize(s, s)), qPrintable(QString::number(s)));
        // Sizes well below and well above the opening one must be taken as they are, which shows
        // that no limit holds the window back.
        window.resize(300, 200);
        QCOMPARE(window.size(), QSize(300, 200));
        window.resize(2400, 1600);
        QCOMPARE(window.size(), QSize(2400, 1600));
    }

    void unusablePlatformExitsWith101()
    {
        // The platform is chosen once, when the application object is made, and this test already
        // has one; hence the child process.
        QProcess process;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("nonexistent-platform"));
        QTemporaryDir home;
        // Keeps the child away from the configuration folder of whoever runs the test.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(KEROVANE_APP_PATH), {});
        QVERIFY(process.waitForFinished(30000));
        // A crash would also end the run, so the normal exit is checked before the code.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 101);
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        QVERIFY2(err.startsWith(QStringLiteral("erreur pendant le lancement de l'application")), qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("nonexistent-platform")), qPrintable(err));
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
    }

    void closingTheWindowEndsTheRunAndClosesTheDatabase()
    {
        QTemporaryDir dir;
        const auto file = std::filesystem::path(dir.filePath(QStringLiteral("bulletin_scolaire.sqlite")).toStdString());
        Application application(file);
        application.start();
        QVERIFY(QTest::qWaitForWindowExposed(application.window()));
        // The first request opens (and creates) the database file.
        KEROVANE_WAIT_VERIFY(std::filesystem::exists(file));
        // The log beside the file shows that the database is open and written to. Waiting for it
        // gives the last check its meaning: a log that never existed would be absent too.
        KEROVANE_WAIT_VERIFY(std::filesystem::exists(file.string() + "-wal"));
        // The close is queued so that it happens once exec() is running; closed earlier, the
        // window would have no event loop to end.
        QTimer::singleShot(0, application.window(), [&] { application.window()->close(); });
        QCOMPARE(qApp->exec(), 0);
        application.stop();
        // Closing the last connection merges the log into the file.
        QVERIFY(!std::filesystem::exists(file.string() + "-wal"));
    }

    void workerAnswersOnTheInterfaceThreadInOrder()
    {
        QTemporaryDir dir;
        DatabaseWorker worker(std::filesystem::path(dir.filePath(QStringLiteral("w.sqlite")).toStdString()));
        // Lives on the interface thread, where the answers are to be delivered.
        QObject context;
        QStringList answers;
        QThread* uiThread = QThread::currentThread();
        bool allOnUiThread = true;
        for (int i = 0; i < 5; ++i) {
            // The job takes i by value because it runs on another thread, when the loop may have
            // moved on. The answer can use references: the test waits for all six before its
            // variables go.
            worker.post(
                [i](store::Session& session) {
                    return Json(session.openDatabase().select("SELECT ? AS v", Json::array({i}))[0]["v"]);
                },
                &context,
                [&](const JobResult& result) {
                    allOnUiThread = allOnUiThread && QThread::currentThread() == uiThread;
                    answers << (result.ok ? QString::fromStdString(result.value.dump()) : result.error);
                });
        }
        // A job that throws must come back as an error result, in its turn after the five good
        // ones.
        worker.post([](store::Session& session) { return Json(session.openDatabase().select("SELEC")); }, &context,
                    [&](const JobResult& result) { answers << result.error; });
        KEROVANE_WAIT_COMPARE(answers.size(), 6);
        QVERIFY(allOnUiThread);
        // Values come back in the order of posting, and as reals: the bound 3 is read back as 3.0.
        QCOMPARE(answers.mid(0, 5), (QStringList{"0.0", "1.0", "2.0", "3.0", "4.0"}));
        QVERIFY(answers[5].startsWith(QStringLiteral("error returned from database: (code: 1)")));
    }

    void workerDropsAnswersForAContextThatIsGone()
    {
        QTemporaryDir dir;
        DatabaseWorker worker(std::filesystem::path(dir.filePath(QStringLiteral("w.sqlite")).toStdString()));
        bool called = false;
        auto* context = new QObject;
        // Nothing lets the event loop run between this post and the delete, so the answer cannot
        // arrive while the context still exists.
        worker.post([](store::Session&) { return Json(1); }, context, [&](const JobResult&) { called = true; });
        delete context;
        QObject alive;
        bool second = false;
        // Answers come in order, so once this second one is in, the turn of the first has passed.
        // That makes the check on called conclusive without a fixed delay.
        worker.post([](store::Session&) { return Json(2); }, &alive, [&](const JobResult&) { second = true; });
        KEROVANE_WAIT_VERIFY(second);
        QVERIFY(!called);
    }
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"

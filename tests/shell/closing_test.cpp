// How the window program ends: a stop signal closes it as the close button
// does (the database closed, the file alone holding every change, exit status
// 0), the end of the desktop session leaves a complete file, and nothing is
// written to the console on the way.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <filesystem>
#include <system_error>

#include "common/build_config.h"
#include "common/json.h"
#include "database/database.h"
#include "shell/application.h"
#include "shell/main_window.h"
#include "ui/support/waits.h"

#include <signal.h>

using namespace kerovane;

namespace {

// The database file the program uses with `home` as XDG_CONFIG_HOME.
std::filesystem::path databaseFile(const QTemporaryDir& home)
{
    return std::filesystem::path(home.path().toStdString()) / build::kAppId / "bulletin_scolaire.sqlite";
}

bool exists(const std::filesystem::path& file)
{
    std::error_code ec;
    return std::filesystem::exists(file, ec);
}

// What a copy of `file` alone holds: the school's name and the years' names
// that the first start writes, or an empty object when the tables are not in
// it.
Json inTheFileAlone(const std::filesystem::path& file)
{
    QTemporaryDir elsewhere;
    const auto copy = std::filesystem::path(elsewhere.path().toStdString()) / "copie.sqlite";
    std::filesystem::copy_file(file, copy);
    db::Database database(copy, db::Database::OpenMode::ExistingOnly);
    if (database.select("SELECT name FROM sqlite_master WHERE name IN ('schools', 'academic_years')").size() != 2)
        return Json::object();
    Json found = Json::object();
    found["school"] = database.select("SELECT name FROM schools WHERE id = 1")[0]["name"];
    found["years"] = Json::array();
    for (const auto& row : database.select("SELECT name FROM academic_years ORDER BY id"))
        found["years"].push_back(row["name"]);
    return found;
}

const Json kFirstStart = {{"school", "École Démo Excellence"}, {"years", {"2025-2026"}}};

// Starts the window program on a fresh configuration folder, offscreen, with
// the stop signals as a fresh program has them whatever this test was started
// with.
void start(QProcess& process, const QTemporaryDir& home, bool withRuntimeFolder = true)
{
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    if (withRuntimeFolder) {
        QDir(home.path()).mkdir(QStringLiteral("runtime"));
        QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    } else {
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    }
    process.setProcessEnvironment(env);
#ifndef _WIN32
    process.setChildProcessModifier([] {
        for (int number : {SIGTERM, SIGINT, SIGHUP})
            ::signal(number, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
    });
#endif
    process.start(QStringLiteral(KEROVANE_APP_PATH), {});
}

// Waits until the window's first load is writing the database: its
// write-ahead log is there.
bool firstLoadWriting(const QTemporaryDir& home)
{
    const auto wal = databaseFile(home).string() + "-wal";
    QDeadlineTimer deadline(60000);
    while (!exists(wal) && !deadline.hasExpired())
        QTest::qWait(5);
    return exists(wal);
}

}  // namespace

class ClosingTest : public QObject {
    Q_OBJECT
private slots:
    void aStopSignalClosesAsTheCloseButtonDoes_data()
    {
        QTest::addColumn<int>("number");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void aStopSignalClosesAsTheCloseButtonDoes()
    {
        QFETCH(int, number);
        QTemporaryDir home;
        QProcess process;
        start(process, home);
        QVERIFY(process.waitForStarted(30000));
        QVERIFY(firstLoadWriting(home));

        ::kill(static_cast<pid_t>(process.processId()), number);
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        // What the first load wrote is in the file alone, with no log beside it.
        const auto file = databaseFile(home);
        QVERIFY(!exists(file.string() + "-wal"));
        QVERIFY(!exists(file.string() + "-shm"));
        QVERIFY2(inTheFileAlone(file) == kFirstStart, inTheFileAlone(file).dump().c_str());
        QCOMPARE(process.readAllStandardError(), QByteArray());
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
    }

    // What the test above guards against: a program ended without closing
    // its database leaves the changes in the log, not in the file.
    void aKilledWindowLeavesItsChangesOutsideTheFile()
    {
        QTemporaryDir home;
        QProcess process;
        start(process, home);
        QVERIFY(process.waitForStarted(30000));
        QVERIFY(firstLoadWriting(home));
        process.kill();
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        const auto file = databaseFile(home);
        QVERIFY(exists(file.string() + "-wal"));
        QVERIFY2(inTheFileAlone(file).empty(), inTheFileAlone(file).dump().c_str());
    }

    // Qt warns when XDG_RUNTIME_DIR is not set; the window writes nothing to
    // the console all the same, from its start to its close.
    void nothingIsWrittenToTheConsole()
    {
        {
            // This environment does make the toolkit warn.
            static QStringList said;
            said.clear();
            const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
            qunsetenv("XDG_RUNTIME_DIR");
            const QtMessageHandler previous =
                qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { said << text; });
            QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
            qInstallMessageHandler(previous);
            if (!runtime.isNull())
                qputenv("XDG_RUNTIME_DIR", runtime);
            QVERIFY2(said.join(QLatin1Char('\n')).contains(QStringLiteral("XDG_RUNTIME_DIR")),
                     qPrintable(said.join(QLatin1Char('\n'))));
        }
        QTemporaryDir home;
        QProcess process;
        start(process, home, false);
        QVERIFY(process.waitForStarted(30000));
        QVERIFY(firstLoadWriting(home));
        QTest::qWait(500);  // the window runs a little
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(QString::fromLocal8Bit(process.readAllStandardError()), QString());
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
    }

    // The desktop session may end: the jobs posted finish and the file alone
    // holds every change, the window staying open.
    void commitDataLeavesACompleteFileAndTheWindowOpen()
    {
        QTemporaryDir dir;
        const auto file = std::filesystem::path(dir.filePath(QStringLiteral("bulletin_scolaire.sqlite")).toStdString());
        shell::Application application(file);
        application.start();
        QVERIFY(QTest::qWaitForWindowExposed(application.window()));
        KEROVANE_WAIT_VERIFY(exists(file.string() + "-wal"));
        application.commitData();
        QVERIFY2(inTheFileAlone(file) == kFirstStart, inTheFileAlone(file).dump().c_str());
        QVERIFY(application.window()->isVisible());
        application.stop();
        QVERIFY(!exists(file.string() + "-wal"));
    }
};

QTEST_MAIN(ClosingTest)
#include "closing_test.moc"

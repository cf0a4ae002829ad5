/*
 * Checks the path given for the database file against a table of settings. Each case sets
 * XDG_CONFIG_HOME and HOME through ScopedEnv, builds a DatabaseWorker with or without a given
 * file, and compares the worker's path and the WorkerBackend's with the one expected. The
 * variables must be set before the worker is built and stay set until it has stopped, which the
 * order of the declarations ensures. A second test checks that asking for the path leaves the disk
 * untouched.
 */
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <optional>

#include "common/build_config.h"
#include "shell/database_worker.h"
#include "shell/worker_backend.h"

using namespace kerovane;
using namespace kerovane::shell;

namespace {

// Sets (or, with nothing, removes) an environment variable for one scope.
class ScopedEnv {
public:
    // The old value is read before the new one is set. An unset variable is remembered as nothing,
    // apart from one set to an empty value, so that the destructor can remove it again.
    ScopedEnv(const char* name, std::optional<QByteArray> value)
        : m_name(name), m_old(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        set(value);
    }
    ~ScopedEnv() { set(m_old); }

private:
    void set(const std::optional<QByteArray>& value)
    {
        if (value)
            qputenv(m_name, *value);
        else
            qunsetenv(m_name);
    }
    // The pointer is kept, not the text, so the name must outlive the object; string literals do.
    const char* m_name;
    std::optional<QByteArray> m_old;
};

// Goes through UTF-16, the form QString itself stores.
QString text(const std::filesystem::path& path)
{
    return QString::fromStdU16String(path.u16string());
}

}  // namespace

// Where the window says its data lives: the file the worker opens, known
// without opening it.
class DataFileTest : public QObject {
    Q_OBJECT
private slots:
    void theFileTheWorkerOpensIsTheOneShown()
    {
        QTemporaryDir home;
        QTemporaryDir xdg;
        const QString appId = QString::fromUtf8(build::kAppId);
        struct Case {
            const char* name;
            std::optional<std::filesystem::path> given;
            std::optional<QByteArray> xdgConfigHome;
            std::optional<QByteArray> home;
            QString expected;  // empty: unknown
        };
        // The order of preference: a given file, then XDG_CONFIG_HOME if it is an absolute path,
        // then .config under HOME. With "relatif" in XDG_CONFIG_HOME the result is the same as
        // with the variable unset.
        const Case cases[] = {
            {"a given file is shown as given", std::filesystem::path(home.filePath("a/b.sqlite").toStdString()),
             std::nullopt, home.path().toUtf8(), home.filePath("a/b.sqlite")},
            {"a relative file is shown from the current folder", std::filesystem::path("relatif.sqlite"), std::nullopt,
             home.path().toUtf8(), QDir::current().filePath("relatif.sqlite")},
            {"the default file is under XDG_CONFIG_HOME", std::nullopt, xdg.path().toUtf8(), home.path().toUtf8(),
             xdg.filePath(appId + "/bulletin_scolaire.sqlite")},
            {"a relative XDG_CONFIG_HOME is ignored", std::nullopt, QByteArray("relatif"), home.path().toUtf8(),
             home.filePath(".config/" + appId + "/bulletin_scolaire.sqlite")},
            {"without XDG_CONFIG_HOME the default file is under ~/.config", std::nullopt, std::nullopt,
             home.path().toUtf8(), home.filePath(".config/" + appId + "/bulletin_scolaire.sqlite")},
            {"without either folder the place is unknown", std::nullopt, std::nullopt, std::nullopt, QString()},
        };
        for (const Case& c : cases) {
            ScopedEnv xdgEnv("XDG_CONFIG_HOME", c.xdgConfigHome);
            ScopedEnv homeEnv("HOME", c.home);
            DatabaseWorker worker(c.given);
            WorkerBackend backend(worker);
            const auto file = worker.databaseFile();
            // A path must be there exactly when one is expected; the worker says "unknown" with an
            // empty optional.
            QVERIFY2(file.has_value() == !c.expected.isEmpty(), c.name);
            if (file)
                QVERIFY2(text(*file) == c.expected, qPrintable(QString::fromUtf8(c.name) + ": " + text(*file)));
            // The backend says "unknown" with an empty string, so one comparison covers both
            // outcomes.
            QVERIFY2(backend.dataFilePath() == c.expected, c.name);
            worker.shutdown();
        }
    }

    void askingForThePlaceCreatesNothing()
    {
        QTemporaryDir xdg;
        ScopedEnv xdgEnv("XDG_CONFIG_HOME", xdg.path().toUtf8());
        DatabaseWorker worker;
        // Without a known path, the empty folder below would prove nothing.
        QVERIFY(worker.databaseFile().has_value());
        worker.shutdown();
        // Looked at after shutdown(), so that stopping the worker is covered as well.
        QVERIFY(QDir(xdg.path()).isEmpty());
    }
};

QTEST_MAIN(DataFileTest)
#include "data_file_test.moc"

/*
 * Tests the SQLite layer against real database files in temporary folders. The fixture opens one
 * through openDatabaseFile, and its tests cover binding, row reading, error messages, statement
 * reuse and the two kinds of transaction. The tests after it check how a file is created or
 * reopened, its journal mode and connection settings, and how names and folders are resolved.
 * Where the journal mode is checked, the first connection is closed before a second one looks at
 * the file.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <string>

#include "common/build_config.h"
#include "common/error.h"
#include "database/database.h"
#include "database/database_file.h"
#include "support/failure_message.h"
#include "support/temp_dir.h"

using kerovane::Json;
using kerovane::db::Database;
using kerovane::test::messageOf;
using kerovane::test::TempDir;

namespace {

// m_dir must stay declared before m_db: members are built in that order, and the database path
// needs the folder. Destruction runs the other way, so the connection closes first.
class DatabaseTest : public ::testing::Test {
protected:
    DatabaseTest() : m_db(kerovane::db::openDatabaseFile(m_dir / "test.sqlite")) { }
    Database& db() { return *m_db; }
    TempDir m_dir;
    std::unique_ptr<Database> m_db;
};

TEST_F(DatabaseTest, BindsAndReadsValuesByStorageClass)
{
    // The same bound value reads back differently by column affinity. Numbers are bound as
    // floating point: INTEGER turns 3.0 back into 3, TEXT stores "3.0", and the untyped column
    // keeps 7.0. Booleans, lists and objects are bound as text, so even the INTEGER column returns
    // "false". NaN becomes NULL.
    db().execute("CREATE TABLE t (i INTEGER, r REAL, x TEXT, n)");
    const struct {
        const char* column;
        Json bound;
        Json read;
    } cases[] = {
        {"i", 3, 3},
        {"i", 3.5, 3.5},
        {"x", 3, "3.0"},
        {"x", 2.5, "2.5"},
        {"r", 3, 3.0},
        {"x", true, "true"},
        {"i", false, "false"},
        {"x", "é’", "é’"},
        {"x", nullptr, nullptr},
        {"x", Json::array({1, "a"}), "[1,\"a\"]"},
        {"x", Json::parse(R"({"b":1,"a":"é"})"), "{\"b\":1,\"a\":\"é\"}"},
        {"n", 7, 7.0},
        {"i", std::nan(""), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " <- " + c.bound.dump());
        db().execute("DELETE FROM t");
        db().execute(std::string("INSERT INTO t (") + c.column + ") VALUES (?)", Json::array({c.bound}));
        const Json row = kerovane::db::selectFirstRow(db(), std::string("SELECT ") + c.column + " AS v FROM t");
        // Both text and type are compared because Json treats 3 and 3.0 as equal with ==.
        EXPECT_EQ(row["v"].dump(), c.read.dump());
        EXPECT_EQ(row["v"].type(), c.read.type());
    }
}

TEST_F(DatabaseTest, ReadsBlobsAsByteLists)
{
    // Each byte becomes an unsigned number: 00, FF and 10 in hexadecimal give 0, 255 and 16.
    const Json rows = db().select("SELECT x'00FF10' AS b");
    EXPECT_EQ(rows[0]["b"], Json::array({0, 255, 16}));
}

TEST_F(DatabaseTest, RowsKeepColumnOrderAndLastValueOfARepeatedName)
{
    // The repeated "b" keeps its first position but takes the later value, so the row has two
    // entries and starts with "b".
    const Json row = kerovane::db::selectFirstRow(db(), "SELECT 1 AS b, 2 AS a, 3 AS b");
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(row.begin().key(), "b");
    EXPECT_EQ(row["b"], 3);
    EXPECT_EQ(row["a"], 2);
}

TEST_F(DatabaseTest, SelectsNothingAsEmptyListAndNull)
{
    db().execute("CREATE TABLE classes (id INTEGER PRIMARY KEY, name TEXT)");
    EXPECT_EQ(db().select("SELECT * FROM classes"), Json::array());
    // No row gives JSON null here, whereas select gives an empty list; callers must test for the
    // right one.
    EXPECT_TRUE(kerovane::db::selectFirstRow(db(), "SELECT * FROM classes").is_null());
    const Json count = db().select("SELECT COUNT(*) AS total FROM classes");
    EXPECT_EQ(count.dump(), R"([{"total":0}])");
}

TEST_F(DatabaseTest, ReportsRowsAffectedAndLastInsertId)
{
    db().execute("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, v TEXT)");
    auto first = db().execute("INSERT INTO t (v) VALUES (?)", Json::array({"a"}));
    EXPECT_EQ(first.rowsAffected, 1);
    EXPECT_EQ(first.lastInsertId, 1);
    db().execute("INSERT INTO t (v) VALUES (?)", Json::array({"b"}));
    auto update = db().execute("UPDATE t SET v = 'c'");
    // Both rows count, since the update has no WHERE clause.
    EXPECT_EQ(update.rowsAffected, 2);
    EXPECT_EQ(update.lastInsertId, 2);  // keeps the last insert
    auto none = db().execute("UPDATE t SET v = 'd' WHERE id = 99");
    EXPECT_EQ(none.rowsAffected, 0);
    auto ddl = db().execute("CREATE TABLE u (x)");
    EXPECT_EQ(ddl.rowsAffected, 0);
}

TEST_F(DatabaseTest, FailsWithTheEngineCodeAndMessage)
{
    db().execute("CREATE TABLE students (id INTEGER PRIMARY KEY, matricule TEXT UNIQUE)");
    db().execute("CREATE TABLE enrollments (student_id INTEGER REFERENCES students(id))");
    db().execute("INSERT INTO students (matricule) VALUES ('001')");
    // The codes are SQLite's extended ones: 2067 is 19 + 8 × 256 and 787 is 19 + 3 × 256, where 19
    // is the general constraint error.
    EXPECT_EQ(messageOf([&] { db().execute("INSERT INTO students (matricule) VALUES ('001')"); }),
              "error returned from database: (code: 2067) UNIQUE constraint failed: students.matricule");
    EXPECT_EQ(db().select("SELECT * FROM students").size(), 1u);
    // This fails only if foreign keys are enforced on the connection, which SQLite leaves to a
    // per-connection setting.
    EXPECT_EQ(messageOf([&] { db().execute("INSERT INTO enrollments VALUES (42)"); }),
              "error returned from database: (code: 787) FOREIGN KEY constraint failed");
    EXPECT_EQ(messageOf([&] { db().execute("ALTER TABLE students ADD COLUMN matricule TEXT"); }),
              "error returned from database: (code: 1) duplicate column name: matricule");
    EXPECT_EQ(messageOf([&] { db().select("SELEC 1"); }),
              "error returned from database: (code: 1) near \"SELEC\": syntax error");
    // The same statement failed with an exception just above; here an exception would fail the
    // test.
    db().executeIgnoringErrors("ALTER TABLE students ADD COLUMN matricule TEXT");
}

TEST_F(DatabaseTest, ReusesPreparedStatementsWithinTheCacheBound)
{
    db().execute("CREATE TABLE t (v INTEGER)");
    // The value is part of the SQL, so this makes 120 different texts. Each text returns only
    // after the 119 others have run, which puts pressure on the statement cache.
    for (int i = 0; i < 250; ++i)
        db().execute("INSERT INTO t (v) VALUES (" + std::to_string(i % 120) + ")");
    // One text with three bound values: reuse must replace the earlier binding. The total is 250 +
    // 3 = 253.
    for (int i = 0; i < 3; ++i)
        db().execute("INSERT INTO t (v) VALUES (?)", Json::array({i}));
    EXPECT_EQ(db().select("SELECT COUNT(*) AS n FROM t")[0]["n"], 253);
    // A statement failing midway leaves the cached statement usable.
    db().execute("CREATE TABLE u (v INTEGER UNIQUE)");
    db().execute("INSERT INTO u (v) VALUES (?)", Json::array({1}));
    // SQLite refuses new bindings on a statement that has been stepped and not reset, so the next
    // insert works only if the failure path resets it.
    EXPECT_THROW(db().execute("INSERT INTO u (v) VALUES (?)", Json::array({1})), kerovane::Error);
    db().execute("INSERT INTO u (v) VALUES (?)", Json::array({2}));
    EXPECT_EQ(db().select("SELECT COUNT(*) AS n FROM u")[0]["n"], 2);
}

TEST_F(DatabaseTest, RequestTransactionKeepsStatementsBeforeAFailureWhileAPlainOneKeepsNothing)
{
    using kerovane::db::Lock;
    db().execute("CREATE TABLE u (v INTEGER UNIQUE)");
    try {
        // The third insert throws, so the fourth never runs. Unwinding destroys the transaction
        // before the catch is entered, and that destructor commits rows 1 and 2.
        kerovane::db::KeepWhatRanTransaction transaction(db(), Lock::Immediate);
        db().execute("INSERT INTO u VALUES (1)");
        db().execute("INSERT INTO u VALUES (2)");
        db().execute("INSERT INTO u VALUES (1)");
        db().execute("INSERT INTO u VALUES (4)");
    } catch (const kerovane::Error&) {
    }
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(db().select("SELECT v FROM u ORDER BY v").dump(), R"([{"v":1},{"v":2}])");
    try {
        // Row 5 goes in, then the duplicate 1 throws before commit is reached, so the destructor
        // rolls row 5 back.
        kerovane::db::Transaction transaction(db(), Lock::Immediate);
        db().execute("INSERT INTO u VALUES (5)");
        db().execute("INSERT INTO u VALUES (1)");
        transaction.commit();
    } catch (const kerovane::Error&) {
    }
    {
        // Leaving the scope without commit also rolls back, even when no statement failed. The
        // count below therefore stays at 2.
        kerovane::db::Transaction uncommitted(db());
        db().execute("INSERT INTO u VALUES (6)");
    }
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(db().select("SELECT COUNT(*) AS n FROM u")[0]["n"], 2);
}

std::string journalMode(const std::filesystem::path& file)
{
    Database probe(file, Database::OpenMode::ExistingOnly);
    return probe.select("PRAGMA journal_mode")[0]["journal_mode"];
}

TEST(DatabaseFile, IsCreatedInWalModeWithItsFolders)
{
    TempDir dir;
    const auto file = dir / "a" / "b" / "x.sqlite";
    {
        // Neither "a" nor "b" exists yet, so opening must create both folders. The inner scope
        // closes the connection before the probe.
        auto db = kerovane::db::openDatabaseFile(file);
    }
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(journalMode(file), "wal");
}

TEST(DatabaseFile, KeepsTheJournalModeOfAnExistingFile)
{
    TempDir dir;
    const auto file = dir / "old.sqlite";
    {
        // Opened directly, without openDatabaseFile, so the file keeps SQLite's default journal
        // mode.
        Database old(file, Database::OpenMode::CreateIfMissing);
        // Creating a table makes SQLite write the file; until then it would be empty and look like
        // a new one.
        old.execute("CREATE TABLE t (x)");
    }
    {
        auto db = kerovane::db::openDatabaseFile(file);
    }
    EXPECT_EQ(journalMode(file), "delete");
}

TEST(DatabaseFile, AppliesTheConnectionSettings)
{
    TempDir dir;
    auto db = kerovane::db::openDatabaseFile(dir / "x.sqlite");
    // These settings belong to the connection and are not stored in the file, so they are read
    // through db itself rather than a probe.
    EXPECT_EQ(db->select("PRAGMA foreign_keys")[0]["foreign_keys"], 1);
    EXPECT_EQ(db->select("PRAGMA busy_timeout")[0]["timeout"], 5000);
}

TEST(DatabaseFile, GarbageFileFailsWithCode26AndIsNotWritten)
{
    TempDir dir;
    const auto file = dir / "bulletin_scolaire.sqlite";
    const std::string garbage(4096, 'x');
    std::ofstream(file, std::ios::binary) << garbage;
    // SQLite may notice the bad header only at the first read, so opening and selecting share one
    // lambda and the error may come from either.
    const std::string message = messageOf([&] {
        auto db = kerovane::db::openDatabaseFile(file);
        db->select("SELECT COUNT(*) FROM sqlite_master");
    });
    EXPECT_EQ(message, "error returned from database: (code: 26) file is not a database");
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);
    // A leftover "-wal" would mean that the journal mode was changed on a file that is not a
    // database.
    EXPECT_FALSE(std::filesystem::exists(dir / "bulletin_scolaire.sqlite-wal"));
}

TEST(DatabaseName, NamesAFileOfTheFolderOrIsRefused)
{
    const struct {
        const char* name;
        const char* file;  // none when refused
    } cases[] = {
        {"sqlite:bulletin_scolaire.sqlite", "/f/bulletin_scolaire.sqlite"},
        {"sqlite:a:b", "/f/a:b"},  // only the first ":" splits
        {"bulletin_scolaire.sqlite", nullptr},
        {"mysql:x.db", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file)
            EXPECT_EQ(kerovane::db::databasePathForName(c.name, "/f"), std::filesystem::path(c.file));
        else
            EXPECT_EQ(messageOf([&] { kerovane::db::databasePathForName(c.name, "/f"); }),
                      std::string("invalid connection url: ") + c.name);
    }
}

TEST(DatabaseName, FindsThePerUserFolder)
{
    const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
    // Copied because a later setenv may invalidate the pointer from getenv. Afterwards savedXdg is
    // only tested for null.
    const std::string saved = savedXdg ? savedXdg : "";
    setenv("XDG_CONFIG_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(kerovane::db::appConfigFolder(), std::filesystem::path("/tmp/xdg-test") / kerovane::build::kAppId);
    // With the variable unset, the folder falls back to ".config" under HOME.
    unsetenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (home) {
        EXPECT_EQ(kerovane::db::appConfigFolder(), std::filesystem::path(home) / ".config" / kerovane::build::kAppId);
    }
    // If the variable was not set at the start, leaving it unset is already the right state for
    // later tests.
    if (savedXdg)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

}  // namespace

/*
 * Checks how a store session opens its SQLite file when another program holds a lock, when the
 * file is already current, and when its folder is missing or has to be made. The tests use real
 * files in temporary folders, with a second raw connection playing the other program. Refusals
 * surface at openDatabase and not at construction, so the tests build the session first and wrap
 * that one call to capture its message.
 */
#include "store/session.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include "common/build_config.h"
#include "database/database.h"
#include "database/database_file.h"
#include "support/failure_message.h"
#include "support/temp_dir.h"

using kerovane::Json;
using kerovane::db::Database;
using namespace std::chrono_literals;
using kerovane::test::messageOf;

namespace {

constexpr const char* kBusy =
    "La base de données est occupée par un autre programme (une autre copie de Kerovane ?). Réessayez dans un "
    "instant.";

// A file already brought up to date by an earlier run.
void openOnce(const std::filesystem::path& file)
{
    kerovane::store::Session earlier(file);
    earlier.openDatabase();
    earlier.close();
}

TEST(SessionBusy, ALockHeldPastTheBusyWaitFailsThatRequestOnly)
{
    const struct {
        const char* name;
        bool upToDateRollbackJournal;  // else a new, empty WAL file
        const char* takeLock;
    } cases[] = {
        // The schema has to be written, and another program is writing.
        {"new file while another writer holds the write lock", false, "BEGIN IMMEDIATE"},
        // Nothing has to be written, but the file cannot even be read.
        {"rollback-journal file under an exclusive lock", true, "BEGIN EXCLUSIVE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kerovane::test::TempDir dir;
        const auto file = dir / "bulletin_scolaire.sqlite";
        // In WAL mode readers get past BEGIN EXCLUSIVE, so the second case needs a
        // rollback-journal file, where that lock stops reads too.
        if (c.upToDateRollbackJournal) {
            Database(file, Database::OpenMode::CreateIfMissing).execute("PRAGMA user_version = 0");
            openOnce(file);
        } else {
            kerovane::db::openDatabaseFile(file);
        }

        Database other(file, Database::OpenMode::ExistingOnly);
        other.execute(c.takeLock);
        // A short busy wait keeps the test quick: each attempt below has to sit it out before
        // failing.
        kerovane::store::Session session(file, 50ms);
        // The second attempt shows that a failed opening leaves the session fit to try again.
        for (int attempt = 0; attempt < 2; ++attempt)
            EXPECT_EQ(messageOf([&] { session.openDatabase(); }), kBusy);

        // Ending the transaction frees the lock, and the same session object must now succeed.
        other.execute("COMMIT");
        Database& db = session.openDatabase();
        EXPECT_EQ(db.select("SELECT COUNT(*) AS n FROM academic_years")[0]["n"], 1);
        // Same address: a later call hands back the open connection instead of making another.
        EXPECT_EQ(&session.openDatabase(), &db);
    }
}

TEST(SessionBusy, OpeningAnUpToDateFileWritesNothing)
{
    kerovane::test::TempDir dir;
    const auto file = dir / "bulletin_scolaire.sqlite";
    openOnce(file);

    // Another program is writing: opening must not need the write lock.
    Database other(file, Database::OpenMode::ExistingOnly);
    other.execute("BEGIN IMMEDIATE");
    kerovane::store::Session session(file, 50ms);
    Database& db = session.openDatabase();
    // SQLite counts rows inserted, updated or deleted on this connection since it was opened, so
    // zero rules out even a rewrite with equal values.
    EXPECT_EQ(sqlite3_total_changes64(db.handle()), 0);
    EXPECT_EQ(db.select("SELECT name FROM schools")[0]["name"], "École Démo Excellence");
    other.execute("ROLLBACK");
}

TEST(SessionFolder, AFileInAMissingFolderIsRefusedAndTheFolderNotCreated)
{
    kerovane::test::TempDir dir;
    const auto folder = dir / "absent" / "dossier";
    kerovane::store::Session session(folder / "ecole.sqlite");
    const std::string expected = "Le dossier « " + folder.string() +
                                 " » n’existe pas : créez-le d’abord, ou choisissez un autre emplacement pour la base "
                                 "de données.";
    EXPECT_EQ(messageOf([&] { session.openDatabase(); }), expected);
    EXPECT_FALSE(std::filesystem::exists(dir / "absent"));

    // Here the parent path exists but is a regular file, which has its own message.
    std::ofstream(dir / "fichier") << "x";
    kerovane::store::Session underAFile(dir / "fichier" / "ecole.sqlite");
    EXPECT_NE(messageOf([&] { underAFile.openDatabase(); }).find("n’est pas un dossier"), std::string::npos);
}

TEST(SessionFolder, ThePerUserFolderIsCreatedWithItsParents)
{
    kerovane::test::TempDir dir;
    const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = savedXdg ? savedXdg : "";
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    {
        // The default constructor takes its path from the environment, so the variable must be set
        // before this line.
        kerovane::store::Session session;
        session.openDatabase();
    }
    if (savedXdg)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    EXPECT_TRUE(std::filesystem::exists(dir / "config" / kerovane::build::kAppId / "bulletin_scolaire.sqlite"));
}

}  // namespace

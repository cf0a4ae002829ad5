/*
 * Runs the command-line program as a child process and judges it by its exit status, its two
 * output streams and the files it leaves behind. The tests cover seeding, backup export and
 * import, refused targets and the choice of database folder. Each test works in its own temporary
 * directory, where the databases, backup files and captured streams sit side by side. Most tests
 * seed a database first, run the command under test, then open the result directly to compare its
 * tables or bytes.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "common/build_config.h"
#include "database/database.h"
#include "support/temp_dir.h"

using kerovane::Json;
using kerovane::db::Database;

namespace {

struct CliRun {
    // Exit code of the program, or -1 when the shell that ran it did not exit normally.
    int status;
    std::string out;
    std::string err;
};

// The shell expands nothing inside single quotes, so only the quote itself needs care: it closes
// the string, adds an escaped quote and reopens. For example, l'an becomes 'l'\''an'.
std::string shellQuoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

std::string contentOf(const std::filesystem::path& file)
{
    // A file that cannot be opened reads as an empty string, so a test comparing contents sees a
    // mismatch rather than an exception.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class BackupCliTest : public ::testing::Test {
protected:
    // Both captures go to the same two files on every run, so their contents are copied into the
    // result before another call overwrites them. The environment text is placed before the
    // command as it stands; the caller quotes its value.
    CliRun cli(const std::string& arguments, const std::string& environment = "")
    {
        const auto out = m_dir / "stdout.txt";
        const auto err = m_dir / "stderr.txt";
        const std::string command = environment + " " + shellQuoted(KEROVANE_BINARY_DIR "/kerovane-cli") + " " +
                                    arguments + " >" + shellQuoted(out.string()) + " 2>" + shellQuoted(err.string());
        const int raw = std::system(command.c_str());
        // std::system returns a wait status, not an exit code, and WEXITSTATUS has a meaning only
        // once WIFEXITED holds.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, contentOf(out), contentOf(err)};
    }
    std::string db(const char* name) { return "--db " + shellQuoted((m_dir / name).string()); }
    std::string path(const char* name) { return shellQuoted((m_dir / name).string()); }

    // Every table of a database file, the AUTOINCREMENT counters included.
    Json store(const char* name)
    {
        Database database(m_dir / name, Database::OpenMode::ExistingOnly);
        Json all = Json::object();
        for (const auto& row : database.select("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name")) {
            const std::string table = row["name"];
            // The counters' own rows follow the order of first insertion.
            const std::string order = table == "sqlite_sequence" ? " ORDER BY name" : "";
            // A table name cannot be a bound parameter, so it is joined into the text as a quoted
            // identifier.
            all[table] = database.select("SELECT * FROM \"" + table + "\"" + order);
        }
        return all;
    }

    kerovane::test::TempDir m_dir;
};

TEST_F(BackupCliTest, DemonstrationSchoolTravelsThroughABackupFile)
{
    ASSERT_EQ(cli(db("ecole.sqlite") + " seed-demo").status, 0);
    const CliRun exported = cli(db("ecole.sqlite") + " backup export " + path("sauvegarde.json"));
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_TRUE(exported.err.empty());
    EXPECT_FALSE(std::filesystem::exists(m_dir / "sauvegarde.json.tmp"));

    const Json document = Json::parse(contentOf(m_dir / "sauvegarde.json"));
    EXPECT_EQ(document["version"], 2);
    EXPECT_EQ(document["tables"]["students"].size(), 4u);

    const CliRun imported = cli(db("copie.sqlite") + " backup import " + path("sauvegarde.json"));
    ASSERT_EQ(imported.status, 0) << imported.err;
    const Json original = store("ecole.sqlite");
    const Json copy = store("copie.sqlite");
    // The loop below walks only the original's tables, so an extra table in the copy would go
    // unnoticed without this count.
    EXPECT_EQ(copy.size(), original.size());
    for (const auto& [table, content] : original.items()) {
        SCOPED_TRACE(table);
        // Photo versions are drawn anew for every pupil a restore writes, so
        // that no picture drawn from another file is taken for theirs.
        if (table == "student_photo_versions") {
            EXPECT_EQ(copy[table].size(), content.size());
            continue;
        }
        EXPECT_EQ(copy[table], content);
    }
}

TEST_F(BackupCliTest, FailuresGiveAFrenchMessageAndExitStatus)
{
    ASSERT_EQ(cli(db("ecole.sqlite") + " seed-demo").status, 0);
    const Json before = store("ecole.sqlite");
    {
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before the program reads it.
        std::ofstream(m_dir / "notes.txt") << "pas du JSON";
    }
    {
        std::ofstream(m_dir / "vide.json") << R"({"version": 2})";
    }
    {
        // The 90,000 opening and closing brackets balance, so this is well-formed JSON whose
        // first_name is an extremely deep array. The expected message is therefore that of an
        // invalid backup, not of an invalid JSON document.
        std::ofstream(m_dir / "profonde.json") << R"({"tables":{"students":[{"first_name":)" << std::string(90'000, '[')
                                               << std::string(90'000, ']') << R"(,"last_name":"X"}]}})";
    }
    {
        // The pupils' member is no list, so the table is emptied, while
        // the enrolments of those pupils are kept.
        std::ofstream(m_dir / "orphelins.json") << R"({"tables":{"classes":[{"id":1,"name":"6e"}],"students":{"id":1},)"
                                                << R"("enrollments":[{"id":1,"student_id":1,"class_id":1}]}})";
    }

    struct Case {
        std::string arguments;
        int status;
        std::string err;
    };
    // Status 1 goes with an operation that was refused or failed, status 2 with a malformed
    // command line. For status 2 the err member stays empty and is not compared.
    const Case cases[] = {
        {"backup import " + path("notes.txt"), 1,
         "Le fichier " + (m_dir / "notes.txt").string() + " n’est pas un document JSON valide.\n"},
        {"backup import " + path("vide.json"), 1, "Fichier de sauvegarde invalide.\n"},
        {"backup import " + path("profonde.json"), 1, "Fichier de sauvegarde invalide.\n"},
        {"backup import " + path("orphelins.json"), 1,
         "Fichier de sauvegarde invalide : la table enrollments référence des lignes absentes de la table "
         "students.\n"},
        {"backup import " + path("absent.json"), 1,
         "Impossible de lire le fichier " + (m_dir / "absent.json").string() + ".\n"},
        {"backup export " + path("dossier-absent/x.json"), 1,
         "Impossible d’écrire le fichier " + (m_dir / "dossier-absent/x.json").string() + ".\n"},
        {"backup", 2, ""},
        {"backup restore " + path("vide.json"), 2, ""},
        {"backup export", 2, ""},
        {"seed-demo encore", 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const CliRun run = cli(db("ecole.sqlite") + " " + c.arguments);
        EXPECT_EQ(run.status, c.status);
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // the text begins with the usage line.
        if (c.status == 2)
            EXPECT_EQ(run.err.rfind("Usage : kerovane-cli", 0), 0u) << run.err;
        else
            EXPECT_EQ(run.err, c.err);
        EXPECT_TRUE(run.out.empty());
    }
    EXPECT_EQ(store("ecole.sqlite"), before);
}

TEST_F(BackupCliTest, AnExportAimedAtTheOpenDatabaseIsRefusedAndTheFileIntact)
{
    ASSERT_EQ(cli(db("ecole.sqlite") + " seed-demo").status, 0);
    const std::string bytes = contentOf(m_dir / "ecole.sqlite");
    std::filesystem::create_symlink(m_dir / "ecole.sqlite", m_dir / "lien.json");
    std::filesystem::create_directory_symlink(m_dir.path(), m_dir / "raccourci");
    // A hard link is a second real name of the same file, so resolving symbolic links does not
    // reveal it.
    std::filesystem::create_hard_link(m_dir / "ecole.sqlite", m_dir / "copie.json");

    for (const std::filesystem::path& target :
         {m_dir / "ecole.sqlite", m_dir / "." / "ecole.sqlite", m_dir / "lien.json",
          m_dir / "raccourci" / "ecole.sqlite", m_dir / "copie.json", m_dir / "ecole.sqlite-wal",
          m_dir / "ecole.sqlite-shm"}) {
        SCOPED_TRACE(target.string());
        const CliRun run = cli(db("ecole.sqlite") + " backup export " + shellQuoted(target.string()));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "Écriture refusée : « " + target.string() +
                               " » appartient à la base de données ouverte. Choisissez un autre nom ou un autre "
                               "dossier.\n");
        EXPECT_EQ(contentOf(m_dir / "ecole.sqlite"), bytes);
        // Had the export renamed a finished file over the link, the database bytes would still
        // match; only the lost link would show it.
        EXPECT_TRUE(std::filesystem::is_symlink(m_dir / "lien.json"));
    }
    EXPECT_FALSE(std::filesystem::exists(m_dir / "ecole.sqlite-wal"));
    EXPECT_EQ(store("ecole.sqlite")["students"].size(), 4u);
    // Another file still receives the backup.
    EXPECT_EQ(cli(db("ecole.sqlite") + " backup export " + path("sauvegarde.json")).status, 0);
}

TEST_F(BackupCliTest, ThePerUserFolderIsCreatedWhenNoDatabaseIsNamed)
{
    const auto config = m_dir / "config";
    // Pointing XDG_CONFIG_HOME into the temporary directory keeps the run away from the real
    // user's settings folder.
    const CliRun run = cli("seed-demo", "XDG_CONFIG_HOME=" + shellQuoted(config.string()));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(config / kerovane::build::kAppId / "bulletin_scolaire.sqlite"));

    // A folder named through --db is treated differently from the default one: it must already
    // exist, and the run must not create it.
    const CliRun named = cli("--db " + shellQuoted((m_dir / "absent" / "ecole.sqlite").string()) + " seed-demo");
    EXPECT_EQ(named.status, 1);
    EXPECT_EQ(named.err.rfind("Le dossier « " + (m_dir / "absent").string() + " » n’existe pas", 0), 0u) << named.err;
    EXPECT_FALSE(std::filesystem::exists(m_dir / "absent"));
}

}  // namespace

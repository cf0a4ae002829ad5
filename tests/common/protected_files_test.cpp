/*
 * Checks that a file registered through a ProtectedFile object is recognised under whatever path
 * leads to it, and that writeFileSafely then refuses to touch it. The fixture builds a small
 * folder with a database and several links, then registers the database and its future "-wal" name
 * separately. The tests query isProtectedFile, or try a write and look at what is left on disk.
 * Protection lasts as long as the registering object, so dropping one ends it for that path alone.
 */
#include "common/protected_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "common/error.h"
#include "common/safe_file.h"
#include "support/failure_message.h"
#include "support/temp_dir.h"

using kerovane::test::messageOf;

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as stored. A missing or empty file gives an empty string, so
// comparing with non-empty content also proves that the file is there.
std::string slurp(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A folder holding "ecole.sqlite" (protected, with its "-wal" that does not
// exist yet), an unrelated file, and the links by which a careless path can
// still reach the database.
class ProtectedFilesTest : public ::testing::Test {
protected:
    // The order matters: the hard link can only be made once the database file exists.
    ProtectedFilesTest()
    {
        fs::create_directory(m_dir / "base");
        std::ofstream(database(), std::ios::binary) << kContent;
        std::ofstream(m_dir / "autre.json") << "{}";
        fs::create_symlink(database(), m_dir / "lien.sqlite");
        fs::create_directory_symlink(m_dir / "base", m_dir / "raccourci");
        fs::create_hard_link(database(), m_dir / "copie-dure.sqlite");
        m_protected.emplace(database());
        // += appends to the file name itself; / would have made "-wal" a child of the database
        // path.
        m_wal.emplace(fs::path(database()) += "-wal");
    }

    fs::path database() const { return m_dir / "base" / "ecole.sqlite"; }

    // Used as a C string, so both the write in the constructor and the comparisons stop at the \0,
    // after 15 characters.
    static constexpr const char* kContent = "SQLite format 3\0";
    // Declared before the two registrations, so it is destroyed after them.
    kerovane::test::TempDir m_dir;
    // Optional so that the constructor can create the file first and a test can end the protection
    // early.
    std::optional<kerovane::ProtectedFile> m_protected;
    std::optional<kerovane::ProtectedFile> m_wal;
};

TEST_F(ProtectedFilesTest, EveryRoadToTheDatabaseIsRefusedAndOtherFilesAreNot)
{
    const fs::path here = fs::current_path();
    // The relative case needs a known working directory. That setting belongs to the whole
    // process, so it is put back after the loop; EXPECT rather than ASSERT in the loop makes sure
    // that line is reached.
    fs::current_path(m_dir.path());
    const struct {
        const char* name;
        fs::path target;
        bool refused;
    } cases[] = {
        {"the file itself", database(), true},
        {"relative, with dots", fs::path("base") / ".." / "base" / "." / "ecole.sqlite", true},
        {"a symbolic link to it", m_dir / "lien.sqlite", true},
        {"through a linked folder", m_dir / "raccourci" / "ecole.sqlite", true},
        {"a hard link to it", m_dir / "copie-dure.sqlite", true},
        {"its write-ahead log, not there yet", m_dir / "raccourci" / "ecole.sqlite-wal", true},
        {"an unrelated file", m_dir / "autre.json", false},
        {"a new file beside it", m_dir / "base" / "ecole.sqlite.json", false},
        {"the folder's other name for a new file", m_dir / "raccourci" / "sauvegarde.json", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kerovane::isProtectedFile(c.target), c.refused);
    }
    fs::current_path(here);

    // Only the database's own registration ends here; the "-wal" path stays refused through m_wal.
    m_protected.reset();
    EXPECT_FALSE(kerovane::isProtectedFile(database()));
    EXPECT_TRUE(kerovane::isProtectedFile(fs::path(database()) += "-wal"));
}

TEST_F(ProtectedFilesTest, SafeWritingLeavesTheDatabaseIntact)
{
    for (const fs::path& target : {database(), m_dir / "lien.sqlite", m_dir / "raccourci" / "ecole.sqlite"}) {
        SCOPED_TRACE(target.string());
        // The message quotes the path as the caller gave it, not the resolved one.
        EXPECT_EQ(messageOf([&] { kerovane::writeFileSafely(target, "{\"version\": 2}"); }),
                  "Écriture refusée : « " + target.string() +
                      " » appartient à la base de données ouverte. Choisissez un autre nom ou un autre dossier.");
        EXPECT_EQ(slurp(database()), kContent);
        // Renaming a finished file onto the link would have turned it into a regular file while
        // leaving the database intact, so the content check alone would miss it.
        EXPECT_TRUE(fs::is_symlink(m_dir / "lien.sqlite"));
    }
    EXPECT_FALSE(fs::exists(fs::path(database()) += ".tmp"));

    // Writing "x" goes through "x.tmp": a database of that name is safe too.
    const kerovane::ProtectedFile temporary(m_dir / "carte.pdf.tmp");
    // "carte.pdf" itself is not registered; the refusal comes from its temporary name alone.
    EXPECT_THROW(kerovane::writeFileSafely(m_dir / "carte.pdf", "%PDF-"), kerovane::Error);
    EXPECT_FALSE(fs::exists(m_dir / "carte.pdf"));
}

}  // namespace

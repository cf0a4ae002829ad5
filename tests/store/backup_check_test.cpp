/*
 * Exercises the check that reads a backup back after writing it, and the French message given for
 * each way the file can differ. The fixture adds two classes, exports the store, writes the file
 * and keeps both the document and a record of the bytes written. Each test then alters the file,
 * the document or that record and leaves the rest alone, so one particular comparison has to fail.
 * messageOf turns the outcome into text, with "(no failure)" when nothing was thrown.
 */
#include "store/backup_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "store/backup.h"
#include "support/failure_message.h"
#include "support/store_fixture.h"

using kerovane::Json;
using namespace kerovane::store;
using kerovane::test::messageOf;

namespace {

// Binary mode keeps the bytes exactly as stored, which the size comparisons need. A file that
// cannot be opened gives an empty string.
std::string bytesOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class BackupCheckTest : public kerovane::test::StoreTest {
protected:
    BackupCheckTest()
    {
        db().execute("INSERT INTO classes (name, school_year) VALUES ('6e A', '2025-2026'), ('6e B', '2025-2026')");
        m_document = exportBackup(db());
        writeBackupFile(file(), m_document);  // read back once already: it must not throw
        m_written = writtenBytesOf(bytesOf(file()));
    }
    std::filesystem::path file() const { return dir() / "sauvegarde.json"; }

    Json m_document;
    // Describes the intact file, so it stays the reference after a test has overwritten that file.
    WrittenBytes m_written;
};

TEST_F(BackupCheckTest, AWrittenBackupIsTheFileItsTextGives)
{
    EXPECT_EQ(bytesOf(file()), backupFileText(m_document));
    EXPECT_EQ(messageOf([&] { checkBackupFile(file(), m_document, m_written); }), "(no failure)");
}

TEST_F(BackupCheckTest, EveryDifferenceOfTheFileReadBackIsNamed)
{
    const std::string whole = bytesOf(file());
    // The first two cases change the length and get a size message. Replacing "6e B" with "6e C"
    // keeps the length, so only the comparison of contents can notice it.
    const struct Case {
        const char* what;
        std::string bytes;
        std::string failure;
    } cases[] = {
        {"cut short (a key pulled out too early)", whole.substr(0, whole.size() / 2),
         "La sauvegarde écrite ne se relit pas intacte : le fichier fait " + std::to_string(whole.size() / 2) +
             " octets au lieu de " + std::to_string(whole.size()) + " octets."},
        {"empty", "",
         "La sauvegarde écrite ne se relit pas intacte : le fichier fait 0 octet au lieu de " +
             std::to_string(whole.size()) + " octets."},
        {"one byte changed", std::string(whole).replace(whole.find("6e B"), 4, "6e C"),
         "La sauvegarde écrite ne se relit pas intacte : son contenu diffère de ce qui a été écrit."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Truncating first makes each case independent of the one before.
        std::ofstream(file(), std::ios::binary | std::ios::trunc) << c.bytes;
        EXPECT_EQ(messageOf([&] { checkBackupFile(file(), m_document, m_written); }), c.failure);
    }
}

TEST_F(BackupCheckTest, TheRowsOfEveryTableAreCountedAgain)
{
    // The bytes as written, but a document that held one class more.
    Json larger = m_document;
    // File and byte record still agree, so the check gets as far as counting rows: 2 in the file
    // against 3 in the document.
    larger["tables"]["classes"].push_back(larger["tables"]["classes"][0]);
    EXPECT_EQ(messageOf([&] { checkBackupFile(file(), larger, m_written); }),
              "La sauvegarde écrite ne se relit pas intacte : la table classes compte 2 lignes au lieu de 3 lignes.");

    std::ofstream(file(), std::ios::binary | std::ios::trunc) << "pas du JSON";
    // The byte record is made from the same text as the file, so the bytes match and it is the
    // parsing that fails.
    EXPECT_EQ(messageOf([&] { checkBackupFile(file(), m_document, writtenBytesOf("pas du JSON")); }),
              "La sauvegarde écrite ne se relit pas intacte : le fichier n’est plus un document JSON valide.");
}

TEST_F(BackupCheckTest, AMissingFileIsNamed)
{
    std::filesystem::remove(file());
    EXPECT_EQ(messageOf([&] { checkBackupFile(file(), m_document, m_written); }),
              "La sauvegarde écrite ne se relit pas intacte : le fichier " + file().string() + " ne peut pas être lu.");
}

}  // namespace

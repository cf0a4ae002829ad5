/*
 * Exercises writeFileSafely on real files in a temporary folder, once for success and then for
 * several kinds of failure. After a success the target holds exactly the new bytes; after a
 * failure the earlier state is still there. Counting the folder's entries shows whether a
 * temporary file was left behind.
 */
#include "common/safe_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/error.h"
#include "support/failure_message.h"
#include "support/temp_dir.h"

using kerovane::test::messageOf;

namespace {

std::string slurp(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SafeFile, ReplacesTheFileWholeAndLeavesNoTemporary)
{
    kerovane::test::TempDir dir;
    const auto file = dir / "bulletins_3ème_A-B_Annuel_A3.zip";
    // Longer than the new content, so writing over it without truncating would leave a visible
    // tail.
    std::ofstream(file) << "ancien contenu bien plus long que le nouveau";
    // The explicit length, 5 + 7 = 12, keeps the bytes after the embedded \0.
    const std::string bytes("PK\x03\x04\0binaire", 12);
    kerovane::writeFileSafely(file, bytes);
    EXPECT_EQ(slurp(file), bytes);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(SafeFile, FailureNamesTheFileAndLeavesNothing)
{
    kerovane::test::TempDir dir;
    // The parent folder does not exist and must not be created on the way.
    const auto file = dir / "absent" / "carte.pdf";
    EXPECT_EQ(messageOf([&] { kerovane::writeFileSafely(file, "%PDF-"); }),
              "Impossible d’écrire le fichier " + file.string() + ".");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    // A folder in the way of the rename: the temporary file is removed.
    std::filesystem::create_directory(dir / "carte.pdf");
    EXPECT_THROW(kerovane::writeFileSafely(dir / "carte.pdf", "%PDF-"), kerovane::Error);
    // The one entry left is the folder that blocked the rename.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(SafeFile, AWriterThatThrowsLeavesTheOldFileAndNoTemporary)
{
    kerovane::test::TempDir dir;
    const auto file = dir / "sauvegarde.json";
    std::ofstream(file) << "ancienne sauvegarde";
    // The callback has already written part of the text when it throws, so a write straight into
    // the target would have destroyed the old backup.
    EXPECT_THROW(kerovane::writeFileSafely(file,
                                           [](std::ostream& out) {
                                               out << "{\"version\": 2";
                                               throw kerovane::Error("interrompu");
                                           }),
                 kerovane::Error);
    EXPECT_EQ(slurp(file), "ancienne sauvegarde");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace

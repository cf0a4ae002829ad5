/*
 * Runs the copies and backup commands of kerovane-cli on a database in a temporary folder and
 * checks their exit status, their French messages and the state they leave. The tests fill and
 * inspect that database in-process, by sending requests through the action router, and run the
 * command line on the same file in between, so each side must see what the other wrote. Copies are
 * expected in a folder named copies beside the database.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "actions/router.h"
#include "common/json.h"
#include "store/session.h"
#include "support/cli_run.h"
#include "support/temp_dir.h"

using kerovane::Json;

namespace {

class CopiesCliTest : public ::testing::Test {
protected:
    std::filesystem::path database() const { return m_dir / "bulletin_scolaire.sqlite"; }
    std::filesystem::path folder() const { return m_dir / "copies"; }

    // Each request has a session of its own, destroyed on return, so the test holds none open
    // while the command line works on the same file.
    Json request(const std::string& path, const Json& body, const std::string& method = "POST")
    {
        kerovane::store::Session session(database());
        return kerovane::actions::dispatchAction(session, {path, method, body});
    }
    std::size_t classCount() { return request("/bootstrap", nullptr, "GET")["classes"].size(); }
    kerovane::test::CliOutcome cli(const std::string& arguments)
    {
        return kerovane::test::runCli(m_dir.path(), database(), arguments);
    }

    kerovane::test::TempDir m_dir;
};

TEST_F(CopiesCliTest, MakesListsAndRestoresACopyKeepingWhatItReplaces)
{
    request("/classes", {{"name", "6e A"}});

    const auto made = cli("copies make");
    ASSERT_EQ(made.status, 0) << made.err;
    ASSERT_TRUE(made.out.starts_with("Copie de sécurité faite : ")) << made.out;
    // The name is what lies between the fixed prefix and the final newline, which the extra 1 in
    // the length drops. Both sizes count bytes, so the accented letters do not shift the cut.
    const std::string name = made.out.substr(std::string("Copie de sécurité faite : ").size(),
                                             made.out.size() - std::string("Copie de sécurité faite : ").size() - 1);
    EXPECT_TRUE(name.ends_with("_manuelle.sqlite")) << name;
    EXPECT_TRUE(std::filesystem::is_regular_file(folder() / name));

    request("/classes", {{"name", "6e B"}});
    const auto restored = cli("copies restore '" + name + "'");
    ASSERT_EQ(restored.status, 0) << restored.err;
    EXPECT_TRUE(restored.out.starts_with("Copie restaurée : " + name + ". L’état remplacé est gardé dans la copie "))
        << restored.out;
    // 6e B was added after the copy was made, so restoring it takes the count from 2 back to 1.
    EXPECT_EQ(classCount(), 1u);

    const auto listed = cli("copies list");
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_TRUE(
        listed.out.starts_with("Copies de sécurité dans " + folder().string() + " (la plus récente d’abord) :\n"))
        << listed.out;
    EXPECT_NE(listed.out.find(name + "\t"), std::string::npos);
    EXPECT_NE(listed.out.find("\tavant restauration\t"), std::string::npos);
    EXPECT_NE(listed.out.find("\tmanuelle\t"), std::string::npos);
    // No step of this test asks for a daily copy, yet one must be listed beside the manual one and
    // the one kept by the restoration.
    EXPECT_NE(listed.out.find("\tquotidienne\t"), std::string::npos);
    EXPECT_NE(listed.out.find(" Ko\n"), std::string::npos);
}

TEST_F(CopiesCliTest, RefusalsSayWhyAndChangeNothing)
{
    request("/classes", {{"name", "6e A"}});
    // Status 2 goes with a malformed command line and the usage text, status 1 with a well-formed
    // command whose reason or copy name is refused.
    const struct Case {
        std::string arguments;
        int status;
        std::string err;
    } cases[] = {
        {"copies", 2, "Usage : kerovane-cli [--db FICHIER] copies list | copies make [RAISON] | copies restore NOM\n"},
        {"copies restore", 2,
         "Usage : kerovane-cli [--db FICHIER] copies list | copies make [RAISON] | copies restore NOM\n"},
        {"copies make hebdomadaire", 1,
         "Raison de copie inconnue : hebdomadaire. Raisons possibles : manuelle, quotidienne, avant-restauration, "
         "avant-cloture.\n"},
        {"copies restore 2020-01-01_0000_manuelle.sqlite", 1,
         "Copie de sécurité introuvable : 2020-01-01_0000_manuelle.sqlite.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const auto outcome = cli(c.arguments);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.err, c.err);
    }
    EXPECT_EQ(classCount(), 1u);
}

TEST_F(CopiesCliTest, ABackupRestoredFromTheCommandLineLeavesACopy)
{
    // The backup is exported while the school has no class, so importing it must take the count
    // from 1 to 0.
    const auto exported = cli("backup export vide.json");
    ASSERT_EQ(exported.status, 0) << exported.err;
    request("/classes", {{"name", "6e A"}});

    const auto imported = cli("backup import vide.json");
    ASSERT_EQ(imported.status, 0) << imported.err;

    EXPECT_EQ(classCount(), 0u);
    const Json listed = request("/copies", nullptr, "GET");
    ASSERT_FALSE(listed["copies"].empty());
    // The router gives the reason as a hyphenated code, where the command line lists it with a
    // space.
    EXPECT_EQ(listed["copies"][0]["reason"], "avant-restauration");
}

TEST_F(CopiesCliTest, ADailyCopyThatFailsIsSaidButTheCommandWorks)
{
    // A plain file takes the name that the copies folder needs, so the folder cannot be created
    // and the daily copy fails.
    std::ofstream(folder()) << "pas un dossier";
    const auto outcome = cli("copies list");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(outcome.err.starts_with("Attention : La copie de sécurité n’a pas pu être faite : ")) << outcome.err;
}

}  // namespace

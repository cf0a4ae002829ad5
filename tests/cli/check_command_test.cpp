/*
 * Runs the check command on a class and verifies the findings it prints and its exit status: 0
 * when there is nothing to review, 1 when the class cannot be checked, 2 for a wrong command line
 * and 3 when there are findings. The fixture writes a class with nothing missing, and the tests
 * then open a gap in it through post before running the program.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "actions/router.h"
#include "common/json.h"
#include "store/session.h"
#include "support/cli_run.h"
#include "support/temp_dir.h"

using kerovane::Json;

namespace {

using Outcome = kerovane::test::CliOutcome;
using kerovane::test::readWholeFile;

// Class 1 with one subject and two pupils, nothing to fix for the first term,
// in a school named by its user.
class CheckCommandTest : public ::testing::Test {
protected:
    // Each value filled in here prevents a finding: school name, matricule, grade, conduct and
    // appreciation. The grades 14 and 9 differ on purpose, since equal averages would be reported
    // as a shared rank. The ids 1 and 2 used in the later bodies rely on the order of these posts.
    void SetUp() override
    {
        post("/school", {{"name", "Collège Tsara"}});
        post("/classes", {{"name", "6e A"}});
        post("/subjects", {{"class_id", 1}, {"name", "Maths"}, {"coefficient", 2}});
        post("/students", {{"first_name", "Soa"}, {"last_name", "RABE"}, {"matricule", "M-1"}, {"class_id", 1}});
        post("/students", {{"first_name", "Élodie"}, {"last_name", "ANDRY"}, {"matricule", "M-2"}, {"class_id", 1}});
        post("/grades/bulk",
             {{"items", Json::array({{{"student_id", 1}, {"class_id", 1}, {"subject_id", 1}, {"grade", 14}},
                                     {{"student_id", 2}, {"class_id", 1}, {"subject_id", 1}, {"grade", 9}}})}});
        Json records = Json::array();
        for (int student : {1, 2})
            records.push_back({{"student_id", student},
                               {"class_id", 1},
                               {"period", "Trimestre 1"},
                               {"conduct", "Bonne"},
                               {"general_appreciation", "Bon trimestre."}});
        post("/term-records/bulk", {{"items", records}});
    }

    // Opens and closes a session for each call, so none is left open on the file when the program
    // starts. The response is dropped.
    void post(const std::string& path, const Json& body)
    {
        kerovane::store::Session session(database());
        kerovane::actions::dispatchAction(session, {path, "POST", body});
        session.close();
    }

    std::filesystem::path database() const { return m_dir / "ecole.sqlite"; }

    Outcome run(const std::string& arguments) { return kerovane::test::runCli(m_dir.path(), database(), arguments); }

    kerovane::test::TempDir m_dir;
};

TEST_F(CheckCommandTest, ACleanClassSaysSoAndExitsZero)
{
    const Outcome result = run("check --class 1");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "Aucun point à revoir.\n");
}

// Nothing to check is no clean report.
TEST_F(CheckCommandTest, AnUnknownOrEmptyClassIsAnError)
{
    // This becomes class 2 and stays without pupils, which separates an empty class from class 99,
    // which does not exist.
    post("/classes", {{"name", "6e B"}});
    const struct {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"check --class 2", "Aucun élève inscrit dans cette classe.\n"},
        {"check --class 99", "Classe introuvable.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome result = run(c.arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, c.message);
        // Nothing may reach standard output on an error, or a script could take it for a report.
        EXPECT_EQ(result.out, "");
    }
}

TEST_F(CheckCommandTest, PrintsOneFindingALineAndExitsThree)
{
    // Niry becomes pupil 3 with no matricule, grade or term record, which accounts for the four
    // lines expected below. The whole output is compared, so their order counts too.
    post("/students", {{"first_name", "Niry"}, {"last_name", "RAZAFY"}, {"class_id", 1}});
    const Outcome result = run("check --class 1 --period 'Trimestre 1'");
    EXPECT_EQ(result.status, 3) << result.err;
    EXPECT_EQ(result.out, "RAZAFY Niry : Pas de matricule.\n"
                          "RAZAFY Niry : Aucune note pour Trimestre 1.\n"
                          "RAZAFY Niry : Conduite non saisie pour Trimestre 1.\n"
                          "RAZAFY Niry : Appréciation générale non saisie pour Trimestre 1 (le bulletin la "
                          "laissera vide).\n");

    // The same average as RABE: worth knowing, nothing to fix.
    post("/grades/bulk",
         {{"items", Json::array({{{"student_id", 3}, {"class_id", 1}, {"subject_id", 1}, {"grade", 14}}})}});
    const Outcome tied = run("check --class 1");
    // The grade removes one finding only; matricule, conduct and appreciation are still missing,
    // so the status stays 3.
    EXPECT_EQ(tied.status, 3);
    EXPECT_NE(tied.out.find("Classe : 2 élèves partagent le rang 1 : RABE Soa, RAZAFY Niry. (information)\n"),
              std::string::npos)
        << tied.out;

    // Another period: nothing entered yet for anyone.
    const Outcome second = run("check --class 1 --period 'Trimestre 2'");
    EXPECT_EQ(second.status, 3);
    EXPECT_NE(second.out.find("ANDRY Élodie : Aucune note pour Trimestre 2.\n"), std::string::npos) << second.out;
    // Without grades they all come last, which is no shared rank to report.
    EXPECT_EQ(second.out.find("Même rang"), std::string::npos) << second.out;
}

TEST_F(CheckCommandTest, FindingsOfTheWholeClassArePrintedUnderClasse)
{
    // Replaces the name set by the fixture with that of the sample school, which is itself a
    // finding.
    post("/school", {{"name", "École Démo Excellence"}});
    // The last name doubles as matricule, so that gap is not reported. The pupils are posted out
    // of alphabetical order, while the expected lists are sorted: RANDRIA, RASOA, RAVELO, RAZAFY.
    for (const char* last : {"RAZAFY", "RANDRIA", "RAVELO", "RASOA"})
        post("/students", {{"first_name", "Niry"}, {"last_name", last}, {"matricule", last}, {"class_id", 1}});
    const Outcome result = run("check --class 1");
    EXPECT_EQ(result.status, 3) << result.err;
    const std::string expectedStart = "Classe : Les bulletins portent encore le nom de l’école d’exemple.\n"
                                      "Classe : Conduite non saisie pour 4 élèves : RANDRIA Niry, RASOA Niry, RAVELO "
                                      "Niry, RAZAFY Niry\n"
                                      "Classe : Appréciation générale non saisie pour 4 élèves : RANDRIA Niry, RASOA "
                                      "Niry, RAVELO Niry, RAZAFY Niry\n";
    // Only the beginning is compared, which leaves room for further findings, as these four pupils
    // have no grades either.
    EXPECT_EQ(result.out.substr(0, expectedStart.size()), expectedStart) << result.out;
    // The grouped line must replace the individual ones: with four pupils concerned, the wording
    // used for a single pupil may not appear as well.
    EXPECT_EQ(result.out.find("Conduite non saisie pour Trimestre 1"), std::string::npos) << result.out;
}

TEST_F(CheckCommandTest, AWrongCommandLineExitsTwoWithTheUsage)
{
    for (const char* arguments :
         {"check", "check --class", "check --class abc", "check --class 1 --period", "check --class 1 --zip x"}) {
        SCOPED_TRACE(arguments);
        const Outcome result = run(arguments);
        EXPECT_EQ(result.status, 2);
        // The usage line of this command is looked for anywhere in the error text, so other lines
        // may surround it.
        EXPECT_NE(result.err.find("check --class ID [--period PERIODE]"), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
}

}  // namespace

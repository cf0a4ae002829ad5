/*
 * Exercises the import-students and export commands of kerovane-cli on a small school in a
 * temporary folder. SetUp stores the school through the action router and writes two CSV lists,
 * one correct and one with errors. Each test then runs the command line on the same database and
 * checks the status and messages, together with the pupils stored afterwards or the files written.
 * Exported files are read back with the sheet reader instead of being compared byte by byte.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "actions/router.h"
#include "common/build_config.h"
#include "common/json.h"
#include "sheets/sheet_reader.h"
#include "store/session.h"
#include "support/cli_run.h"
#include "support/temp_dir.h"

using kerovane::Json;

namespace {

using Outcome = kerovane::test::CliOutcome;
using kerovane::test::readWholeFile;

// A school with class 1, "6e A", and one pupil already stored (matricule 12).
class SheetsCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        request("/classes", {{"name", "6e A"}});
        request("/students", {{"matricule", "12"}, {"first_name", "Jean"}, {"last_name", "RAKOTO"}, {"class_id", 1}});
        // Matricule 12 is the pupil stored above and 13 is new, so an import that updates existing
        // pupils gives one of each. The phone number is the only thing the file adds to the stored
        // pupil.
        std::ofstream(m_dir / "liste.csv", std::ios::binary) << "N°;Nom;Prénoms;Téléphone\n"
                                                                "12;RAKOTO;Jean;034 00 000 00\n"
                                                                "13;RABE;Aina;\n";
        std::ofstream(m_dir / "erreurs.csv", std::ios::binary) << "Nom;Date de naissance\n"
                                                                  "RABE;01/01/2012\n"
                                                                  ";02/02/2012\n"
                                                                  "RAVO;31/02/2010\n";
    }

    Json request(const std::string& path, const Json& body, const std::string& method = "POST")
    {
        kerovane::store::Session session(database());
        Json result = kerovane::actions::dispatchAction(session, {path, method, body});
        // The result is held in a local so that the session can be closed before returning, and a
        // later run() finds the database no longer in use by the test.
        session.close();
        return result;
    }
    Json students() { return request("/bootstrap", nullptr, "GET")["students"]; }

    std::filesystem::path database() const { return m_dir / "ecole.sqlite"; }

    Outcome run(const std::string& arguments) { return kerovane::test::runCli(m_dir.path(), database(), arguments); }

    kerovane::test::TempDir m_dir;
};

TEST_F(SheetsCommandsTest, ImportStudentsChecksThenImportsAndSaysWhatItDid)
{
    const Outcome check = run("import-students liste.csv --class 1 --existing update --dry-run");
    ASSERT_EQ(check.status, 0) << check.err;
    EXPECT_NE(check.out.find("Colonnes reconnues : Matricule (« N° »), Nom (« Nom »)"), std::string::npos) << check.out;
    // Two rows give only one enrolment, since Jean is already in class 1.
    EXPECT_NE(check.out.find("rien n’a été enregistré : 1 élève(s) à importer, 1 à mettre à jour, 1 à inscrire "
                             "en 6e A."),
              std::string::npos)
        << check.out;
    EXPECT_EQ(students().size(), 1u);

    const Outcome imported = run("import-students liste.csv --class 1 --existing update");
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out, "1 élève(s) importé(s), 1 mis à jour, 1 inscrit(s) en 6e A.\n");
    const Json stored = students();
    ASSERT_EQ(stored.size(), 2u);
    // The new pupil, RABE, comes first in the answer, so the one stored by SetUp has moved to
    // index 1.
    EXPECT_EQ(stored[1]["phone"], "034 00 000 00");  // RAKOTO, updated
}

// errorPart only has to occur somewhere in standard error, so a case can pin one message out of
// several.
struct CliCase {
    const char* arguments;
    int status;
    const char* errorPart;
};

TEST_F(SheetsCommandsTest, RefusedFilesAndWrongArgumentsStoreNothing)
{
    // Status 3 goes with a file that is absent or has bad rows, 2 with wrong arguments, and 1 with
    // a well-formed request that is refused, here for a class that does not exist.
    const CliCase cases[] = {
        {"import-students erreurs.csv", 3,
         "Ligne 3 : nom manquant.\nLigne 4 : date de naissance illisible « 31/02/2010 »."},
        {"import-students erreurs.csv --dry-run", 3, "Ligne 3 : nom manquant."},
        {"import-students absent.csv", 3, ""},
        {"import-students liste.csv --existing tout", 2, "Usage"},
        {"import-students liste.csv --class A", 2, "Usage"},
        {"import-students", 2, "Usage"},
        {"import-students liste.csv --class 99", 1, "Classe introuvable"},
    };
    for (const CliCase& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome outcome = run(c.arguments);
        EXPECT_EQ(outcome.status, c.status) << outcome.err;
        EXPECT_NE(outcome.err.find(c.errorPart), std::string::npos) << outcome.err;
        // Counting after each case ties a pupil stored by mistake to the first case that stored
        // it.
        EXPECT_EQ(students().size(), 1u);
    }
}

TEST_F(SheetsCommandsTest, ExportWritesTheFormatItsExtensionNames)
{
    const Outcome list = run("export --students --class 1 eleves.csv");
    ASSERT_EQ(list.status, 0) << list.err;
    const Json rows = kerovane::sheets::readSheetFile(m_dir / "eleves.csv")["rows"];
    // The header is a row too, so it makes two with Jean, whose last name is in the second cell.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]["cells"][1], "RAKOTO");

    const Outcome grades = run("export --grades --class 1 --period 'Trimestre 1' notes.xlsx");
    ASSERT_EQ(grades.status, 0) << grades.err;
    EXPECT_EQ(kerovane::sheets::readSheetFile(m_dir / "notes.xlsx")["format"], "xlsx");

    // Refused as usage errors: grades as CSV, an unknown extension, a pupil list without a class
    // and grades without a period.
    for (const char* wrong :
         {"export --grades --class 1 --period 'Trimestre 1' notes.csv", "export --students --class 1 eleves.pdf",
          "export --students eleves.csv", "export --grades --class 1 notes.xlsx"}) {
        SCOPED_TRACE(wrong);
        EXPECT_EQ(run(wrong).status, 2);
    }
}

}  // namespace

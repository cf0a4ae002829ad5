/*
 * Drives POST /students/import through the router and compares both its answer and the stored rows
 * with written-out expectations. The usual path takes sheet rows, read from a test file or written
 * inline, through import() or importWithClass(), after which students(), count() or everything()
 * read the store back. A real import with bad lines ends in an ImportRefused exception, while a
 * dry run returns the same problems as data. SetUp leaves one class in the active year, and the
 * expectations rely on its id and name. The last test calls splitFullName directly and needs no
 * store.
 */
#include "actions/student_import.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "actions/student_lines.h"
#include "common/build_config.h"
#include "sheets/sheet_reader.h"
#include "support/router_fixture.h"
#include "support/xlsx_samples.h"

using kerovane::Json;
namespace actions = kerovane::actions;
namespace sheets = kerovane::sheets;

namespace {

// students() drops the column names and keeps only the values, so the order here fixes the meaning
// of each position in the expected lists: matricule first, phone ninth. A column added or moved
// here must be added or moved in those lists too.
const char* const kStudentColumns =
    "SELECT matricule, last_name, first_name, gender, birth_date, birth_place, address, guardian, phone FROM students";

// The directory macro must expand to a string literal, since it is joined to "/sheets/" before any
// std::string exists.
std::string fixture(const char* name)
{
    return std::string(KEROVANE_TEST_DATA_DIR "/sheets/") + name;
}

class StudentImportTest : public kerovane::test::RouterTest {
protected:
    // Runs before each test. The name comes back in the summaries ("en 6e A"), and the class
    // belongs to the year active at this moment, which RefusesRequestsThatAreNoImport later moves
    // away from.
    void SetUp() override { m_classId = call("POST", "/classes", {{"name", "6e A"}})["id"]; }

    // Sends the rows together with the options in extra, which is copied so that the caller's
    // object stays as it was. Without class_id nobody is enrolled. With dry_run the answer carries
    // the problems and nothing is stored, whereas a real import of bad lines leaves through call()
    // as an ImportRefused exception.
    Json import(const Json& rows, const Json& extra = Json::object())
    {
        Json body = extra;
        body["rows"] = rows;
        return call("POST", "/students/import", body);
    }
    // The default is "skip", so a test that wants stored pupils changed has to pass "update".
    Json importWithClass(const Json& rows, const std::string& existing = "skip")
    {
        return import(rows, {{"class_id", m_classId}, {"existing", existing}});
    }

    // The stored pupils' imported fields, in creation order, each row as a
    // list.
    Json students()
    {
        Json out = Json::array();
        for (const Json& row : rows(std::string(kStudentColumns) + " ORDER BY id")) {
            // Values are taken by position, which works because a row keeps the order of the
            // SELECT. A pupil without matricule shows as null here, not as an empty string.
            Json values = Json::array();
            for (const auto& [name, value] : row.items())
                values.push_back(value);
            out.push_back(values);
        }
        return out;
    }

    // Every row of every table.
    Json everything()
    {
        // Table names are read from sqlite_master, so a table added to the schema later is
        // compared without a change here. SQLite's own sqlite_sequence is listed there too when a
        // table uses AUTOINCREMENT, so even an id used up by an undone insert would show.
        Json all = Json::object();
        for (const auto& table : rows("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"))
            all[table["name"].get<std::string>()] = rows("SELECT * FROM \"" + table["name"].get<std::string>() + "\"");
        return all;
    }

    // Id of the class made by SetUp; it stays valid when a test deletes the students between two
    // cases.
    long long m_classId = 0;
};

// stored holds one list per pupil in the order of kStudentColumns, and its size doubles as the
// expected number of enrollments.
struct FixtureCase {
    const char* name;
    std::string bytes;
    Json stored;
    const char* summary;
};

// Binary mode keeps the bytes as they are in the file, such as accents, line ends or a byte order
// mark, so that decoding is left to readSheet. A file that cannot be opened gives an empty string,
// and the case then fails further on.
std::string fileBytes(const char* name)
{
    std::ifstream in(fixture(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each file as a school would have it, read and imported as the pupils page
// does: every pupil stored with its values cleaned, and enrolled in the class.
TEST_F(StudentImportTest, ImportsEveryFixtureFileIntoTheClass)
{
    // Both kinds of strings of a workbook give the same pupils.
    const Json workbookStudents = Json::parse(R"x([
            ["1024", "RAKOTO", "Jean Marie", "M", "2012-03-05", "Antsirabe", "Lot 12\nAmpefiloha", "", ""],
            ["A-2", "RABE", "Aina", "F", "2011-12-31", "Toamasina", "", "", ""],
            ["1026", "RASOA", "Lova", "F", "2012-03-11", "", "", "", ""],
            [null, "RAVO", "", "", "", "", "", "", ""]
         ])x");
    // The expected values are the cleaned ones: dates in the form 2012-03-05, gender as M or F,
    // and line breaks kept inside an address.
    const FixtureCase cases[] = {
        {"point_virgule_windows1252.csv", fileBytes("point_virgule_windows1252.csv"), Json::parse(R"x([
            ["1001", "RAKOTOARISOA", "Hérilala Fenitra", "F", "2012-03-05", "Fianarantsoa", "", "Mme Rasoa Françoise",
             "034 12 345 67"],
            ["1002", "RANDRIAMANANA", "Jérôme", "M", "2012-11-30", "Antsirabe", "", "M. Rabé", "032 98 765 43"],
            ["1003", "ANDRIAMBOLOLONA", "Noëlle Ève", "F", "2011-09-01", "Île Sainte-Marie", "", "Sœur Marthe", ""]
         ])x"),
         "3 élève(s) importé(s), 0 mis à jour, 3 inscrit(s) en 6e A."},
        {"virgule_bom_adresse_multiligne.csv", fileBytes("virgule_bom_adresse_multiligne.csv"), Json::parse(R"x([
            ["A-17", "RAZAFY", "Tiana", "M", "2011-07-14", "", "Lot II A 12\nAnalakely, Antananarivo", "", ""],
            ["A-18", "RABE, dit \"Ben\"", "Mamy", "F", "2011-02-01", "", "Rue 5", "", ""]
         ])x"),
         "2 élève(s) importé(s), 0 mis à jour, 2 inscrit(s) en 6e A."},
        {"entetes_variantes_tabulation.csv", fileBytes("entetes_variantes_tabulation.csv"), Json::parse(R"x([
            ["12", "RAVELO", "Hery Nirina", "M", "2012-01-12", "Mahajanga", "", "", "033 11 222 33"],
            ["13", "DE LA FONTAINE", "Jean", "M", "2012-05-06", "Antsiranana", "", "", ""]
         ])x"),
         "2 élève(s) importé(s), 0 mis à jour, 2 inscrit(s) en 6e A."},
        {"pupilWorkbook (shared strings)", kerovane::test::studentWorkbook(kerovane::test::WorkbookStrings::Shared),
         workbookStudents, "4 élève(s) importé(s), 0 mis à jour, 4 inscrit(s) en 6e A."},
        {"pupilWorkbook (inline strings)", kerovane::test::studentWorkbook(kerovane::test::WorkbookStrings::Inline),
         workbookStudents, "4 élève(s) importé(s), 0 mis à jour, 4 inscrit(s) en 6e A."},
    };
    for (const FixtureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without pupils. The enrollment count below must equal this case's size
        // alone (2 for the second file, not 3 + 2), so the enrollments have to disappear with the
        // pupils deleted here.
        db().execute("DELETE FROM students");
        const Json result = importWithClass(sheets::readSheet(c.bytes)["rows"]);
        EXPECT_EQ(result["problems"], Json::array());
        EXPECT_EQ(students(), c.stored);
        EXPECT_EQ(actions::importSummary(result), c.summary);
        // Counted in the table itself, so that the number announced in the summary is checked
        // against what was stored.
        EXPECT_EQ(firstRow("SELECT COUNT(*) AS n FROM enrollments WHERE class_id = ? AND school_year = '2025-2026'",
                           Json::array({m_classId}))["n"],
                  c.stored.size());
    }
}

TEST_F(StudentImportTest, SaysWhichColumnsItRecognisedAndWhichItIgnored)
{
    const Json result = importWithClass(sheets::readSheetFile(fixture("entetes_variantes_tabulation.csv"))["rows"]);
    EXPECT_EQ(result["header_line"], 3);
    // "header" repeats the file's own wording while "caption" is the fixed name of the field, so a
    // user can see that "GENRE" was read as "Sexe". The comparison also holds the list to the
    // order shown.
    EXPECT_EQ(result["columns"], Json::parse(R"x([
        {"key": "matricule", "caption": "Matricule", "header": "N°"},
        {"key": "full_name", "caption": "Nom et prénoms", "header": "NOM ET PRÉNOMS"},
        {"key": "gender", "caption": "Sexe", "header": "GENRE"},
        {"key": "birth_date", "caption": "Date de naissance", "header": "Né(e) le"},
        {"key": "birth_place", "caption": "Lieu de naissance", "header": "Né(e) à"},
        {"key": "phone", "caption": "Téléphone", "header": "TÉL."}
    ])x"));
    EXPECT_EQ(result["ignored"], Json::array({"Observations"}));
}

// White space is no name, whichever column gives it: the line is refused
// as one without a name, and blank first names read as none.
TEST_F(StudentImportTest, ANameOfWhiteSpaceOnlyIsAMissingName)
{
    // Covers the empty string, plain spaces, a tab, and the Unicode spaces U+00A0, U+202F and
    // U+3000, which a trim limited to ASCII would leave in place and take for a name.
    for (const char* blank : {"", "   ", "\t", "\u00a0", " \u00a0\u202f\u3000 "}) {
        SCOPED_TRACE(Json(blank).dump());
        const Json rows = Json::array({
            {{"line", 1}, {"cells", {"Matricule", "Nom", "Prénom"}}},
            {{"line", 2}, {"cells", {"1", blank, "Aina"}}},
            {{"line", 3}, {"cells", {"2", "RABE", blank}}},
        });
        // A dry run, because a real import would throw here and give no preview to look at.
        const Json checked = import(rows, {{"dry_run", true}});
        EXPECT_EQ(checked["problems"], Json::array({"Ligne 2 : nom manquant."}));
        EXPECT_EQ(checked["preview"][1]["pupil"]["first_name"], "");

        // With one column for the full name, a blank cell must lead to the same message as a blank
        // last name.
        const Json fullNames = Json::array({
            {{"line", 1}, {"cells", {"Matricule", "Nom et prénoms"}}},
            {{"line", 2}, {"cells", {"1", blank}}},
        });
        EXPECT_EQ(import(fullNames, {{"dry_run", true}})["problems"], Json::array({"Ligne 2 : nom manquant."}));
    }
    EXPECT_EQ(count("students"), 0);
}

// problems is the complete expected list, in order; its first entry also serves to build the
// expected exception text.
struct RefusedCase {
    const char* file;
    std::vector<std::string> problems;
};

// A refused file stores nothing at all, and says every problem with its line.
TEST_F(StudentImportTest, RefusedFilesLeaveTheStoreUnchangedAndNameTheirLines)
{
    // A pupil is stored first, so that "unchanged" is checked on a store that already holds one,
    // with "update" asked for below.
    call("POST", "/students", {{"matricule", "9"}, {"first_name", "Déjà"}, {"last_name", "LÀ"}});
    const RefusedCase cases[] = {
        {"sans_colonne_nom.csv",
         {"Colonne des noms introuvable. En-têtes trouvés (ligne 1) : « N° », « Identité », « Classe », « Date de "
          "naissance ». Donnez à la colonne des noms l’en-tête « Nom » ou « Nom et prénoms »."}},
        {"date_impossible.csv", {"Ligne 14 : date de naissance illisible « 31/02/2010 »."}},
        {"matricule_repete.csv", {"Ligne 5 : matricule « 3001 » déjà présent à la ligne 2."}},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.file);
        const Json rows = sheets::readSheetFile(fixture(c.file))["rows"];
        // Taken again for each case just before the import, so the comparisons below cover only
        // what this import and this check do.
        const Json before = everything();
        try {
            importWithClass(rows, "update");
            // ADD_FAILURE records the failure without leaving the test, so the comparison of the
            // store below still runs when no exception came.
            ADD_FAILURE() << "the import was not refused";
        } catch (const actions::ImportRefused& refused) {
            EXPECT_EQ(refused.problems(), c.problems);
            // The count of 1 and the single line appended below fit because each case has exactly
            // one problem; a case with more would need another text.
            std::string message = "Import refusé, rien n’a été enregistré : 1 problème(s) à corriger dans le fichier.";
            EXPECT_EQ(refused.what(), message + "\n" + c.problems.front());
        }
        EXPECT_EQ(everything(), before);
        // A check says the same, and stores nothing either.
        const Json checked = import(rows, {{"class_id", m_classId}, {"dry_run", true}});
        EXPECT_EQ(checked["problems"], Json(c.problems));
        EXPECT_EQ(everything(), before);
    }
}

TEST_F(StudentImportTest, ListsEveryProblemInLineOrder)
{
    const Json rows = Json::parse(R"x([
        {"line": 1, "cells": ["Matricule", "Nom", "Prénom", "Sexe", "Date de naissance"]},
        {"line": 2, "cells": ["1", "RABE", "Aina", "F", "01/02/2012"]},
        {"line": 3, "cells": ["2", "", "Sans nom"]},
        {"line": 4, "cells": ["3", "RAKOTO", "Bako", "X"]},
        {"line": 6, "cells": ["1", "RASOA", "Lova", "F", 12]},
        {"line": 7, "cells": ["", "RAVO", "Hery", "M", "2012-01-01"]},
        {"line": 8, "cells": ["", "Ravo ", "HERY", "m", "01/01/2012"]}
    ])x");
    const std::vector<std::string> expected = {
        "Ligne 3 : nom manquant.",
        "Ligne 4 : sexe illisible « X » (M ou F attendu).",
        "Ligne 6 : date de naissance illisible « 12 ».",
        "Ligne 6 : matricule « 1 » déjà présent à la ligne 2.",
        "Ligne 8 : même élève qu’à la ligne 7 (nom, prénoms et date de naissance).",
    };
    try {
        importWithClass(rows);
        ADD_FAILURE() << "the import was not refused";
    } catch (const actions::ImportRefused& refused) {
        EXPECT_EQ(refused.problems(), expected);
    }
    EXPECT_EQ(count("students"), 0);
    const Json checked = import(rows, {{"dry_run", true}});
    EXPECT_EQ(checked["problems"], Json(expected));
    // What would be stored of the lines that read well is counted all the same.
    EXPECT_EQ(checked["pupils"], 6);
    EXPECT_EQ(checked["created"], 2);
    EXPECT_EQ(checked["preview"][1]["action"], "refused");
}

// The same file is imported in both cases; existing alone decides between the two results.
struct ExistingCase {
    const char* existing;
    Json stored;
    const char* summary;
};

// A matricule already stored is updated or left alone, never stored twice.
TEST_F(StudentImportTest, ExistingMatriculesAreUpdatedOrSkippedAsAsked)
{
    // Pupil 1001 is stored beforehand and 1002 is new, so one is created in both cases. With
    // "update" the gender and birth place, for which the file has no column, stay as stored. With
    // "skip" the record is left alone but the pupil is still enrolled, hence 2 enrolled either
    // way.
    const ExistingCase cases[] = {
        {"update", Json::parse(R"x([
            ["1001", "RAKOTO", "Jean Paul", "M", "2012-03-05", "Antsirabe", "", "", "034 00 000 00"],
            ["1002", "RABE", "Aina", "", "", "", "", "", ""]
         ])x"),
         "1 élève(s) importé(s), 1 mis à jour, 2 inscrit(s) en 6e A."},
        {"skip", Json::parse(R"x([
            ["1001", "RAKOTO", "Jean", "M", "", "Antsirabe", "", "", "034 00 000 00"],
            ["1002", "RABE", "Aina", "", "", "", "", "", ""]
         ])x"),
         "1 élève(s) importé(s), 0 mis à jour, 2 inscrit(s) en 6e A. 1 élève(s) déjà enregistré(s) laissé(s) "
         "tel(s) quel(s)."},
    };
    // The file gives a new first name and a birth date; its empty phone does
    // not erase the stored one.
    const Json rows = Json::parse(R"x([
        ["Matricule", "Nom", "Prénoms", "Date de naissance", "Téléphone"],
        ["1001", "RAKOTO", "Jean Paul", "05/03/2012", ""],
        ["1002", "RABE", "Aina"]
    ])x");
    for (const ExistingCase& c : cases) {
        SCOPED_TRACE(c.existing);
        // Starts the case over: without this, 1002 from the first case would already be there and
        // nothing would be created.
        db().execute("DELETE FROM students");
        call("POST", "/students",
             {{"matricule", "1001"},
              {"first_name", "Jean"},
              {"last_name", "RAKOTO"},
              {"gender", "M"},
              {"birth_place", "Antsirabe"},
              {"phone", "034 00 000 00"}});
        // These rows are plain lists of cells without line numbers, which the import accepts too.
        // The row of 1002 is shorter than the header, and its missing cells read as empty.
        const Json result = importWithClass(rows, c.existing);
        EXPECT_EQ(students(), c.stored);
        EXPECT_EQ(actions::importSummary(result), c.summary);
        // Importing the same file again changes nothing and adds nobody.
        const Json again = importWithClass(rows, c.existing);
        EXPECT_EQ(again["created"], 0);
        // Holds for "update" as well: a record that already has the file's values does not count
        // as updated.
        EXPECT_EQ(again["updated"], 0);
        EXPECT_EQ(again["enrolled"], 0);
        EXPECT_EQ(students(), c.stored);
    }
}

// Without a matricule, the same names and birth date are the same pupil (its
// record then takes the file's spelling); without a birth date, names alone
// never are.
TEST_F(StudentImportTest, AStudentWithoutMatriculeIsFoundByNamesAndBirthDate)
{
    // Stored as "RABE Aina" while the file says "Rabé AINA", so the match has to ignore both
    // accents and capitals.
    const long long stored =
        call("POST", "/students", {{"first_name", "Aina"}, {"last_name", "RABE"}, {"birth_date", "2011-12-31"}})["id"];
    // Same names as the file's second row but no birth date on either side, so that row must
    // create another pupil.
    call("POST", "/students", {{"first_name", "Bako"}, {"last_name", "RAKOTO"}});
    const Json result = importWithClass(Json::parse(R"x([
        ["Nom", "Prénom", "Date de naissance", "Téléphone"],
        ["Rabé", "AINA", "31/12/2011", "034 11 111 11"],
        ["RAKOTO", "Bako", "", ""]
    ])x"),
                                        "update");
    EXPECT_EQ(result["updated"], 1);
    EXPECT_EQ(result["created"], 1);
    EXPECT_EQ(firstRow("SELECT phone, last_name FROM students WHERE id = ?", Json::array({stored})),
              (Json{{"phone", "034 11 111 11"}, {"last_name", "Rabé"}}));
    // Two stored beforehand plus one created; a wrong match on names alone would leave two.
    EXPECT_EQ(count("students"), 3);
}

TEST_F(StudentImportTest, ACheckStoresNothingAndPreviewsWhatTheImportWouldDo)
{
    call("POST", "/students", {{"matricule", "1"}, {"first_name", "Aina"}, {"last_name", "RABE"}});
    // The pupil just stored is the first one, hence id 1. The enrollment exists beforehand so that
    // only the second pupil remains to be enrolled.
    call("POST", "/enrollments", {{"student_id", 1}, {"class_id", m_classId}});
    const Json before = everything();
    const Json rows = Json::parse(R"x([
        ["Matricule", "Nom et prénoms", "Date et lieu de naissance"],
        ["1", "RABE Aina Fitia", "01/02/2011 à Toamasina"],
        ["2", "DE LA FONTAINE Jean", "2012-05-06"]
    ])x");
    const Json checked = import(rows, {{"class_id", m_classId}, {"existing", "update"}, {"dry_run", true}});
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(checked["created"], 1);
    EXPECT_EQ(checked["updated"], 1);
    // The pupil already in the class is not enrolled again.
    EXPECT_EQ(checked["enrolled"], 1);
    EXPECT_EQ(checked["preview"], Json::parse(R"x([
        {"line": 2, "action": "update", "pupil": {"matricule": "1", "last_name": "RABE", "first_name": "Aina Fitia",
         "gender": "", "birth_date": "2011-02-01", "birth_place": "Toamasina", "address": "", "guardian": "",
         "phone": ""}},
        {"line": 3, "action": "create", "pupil": {"matricule": "2", "last_name": "DE LA FONTAINE", "first_name": "Jean",
         "gender": "", "birth_date": "2012-05-06", "birth_place": "", "address": "", "guardian": "", "phone": ""}}
    ])x"));
    EXPECT_EQ(actions::importSummary(checked), "Vérification terminée, rien n’a été enregistré : 1 élève(s) à "
                                               "importer, 1 à mettre à jour, 1 à inscrire en 6e A.");

    // The import itself does what the check said.
    const Json imported = import(rows, {{"class_id", m_classId}, {"existing", "update"}});
    EXPECT_EQ(imported["enrolled"], 1);
    // The preview is part of the real answer too, and being equal to the check's is what makes the
    // check reliable.
    EXPECT_EQ(imported["preview"], checked["preview"]);
    // The enrollment made at the start plus the one added by the import.
    EXPECT_EQ(count("enrollments"), 2);
}

// The escapes are decoded by the JSON parser, so the import receives real control characters. In a
// name the tab becomes a space and the others vanish without one: "RA", U+0001, "KO", tab, "TO"
// gives "RAKO TO". An address keeps its line break, here CR LF, but loses the U+0007.
TEST_F(StudentImportTest, TextsAreCleanedOfControlCharacters)
{
    importWithClass(Json::parse(R"x([
        ["Nom", "Prénom", "Adresse"],
        ["RA\u0001KO\tTO", "Je\u001ban\u0085", "Lot 1\r\nVille\u0007"]
    ])x"));
    EXPECT_EQ(firstRow("SELECT last_name, first_name, address FROM students"),
              (Json{{"last_name", "RAKO TO"}, {"first_name", "Jean"}, {"address", "Lot 1\r\nVille"}}));
}

TEST_F(StudentImportTest, WithoutAClassStudentsAreStoredAndEnrolledNowhere)
{
    const Json result = import(Json::parse(R"x([["Nom"], ["RABE"], ["RAKOTO"]])x"));
    // Without a class the summary ends after the updated count, with no part about enrolling.
    EXPECT_EQ(actions::importSummary(result), "2 élève(s) importé(s), 0 mis à jour.");
    EXPECT_EQ(count("students"), 2);
    EXPECT_EQ(count("enrollments"), 0);
}

TEST_F(StudentImportTest, RefusesRequestsThatAreNoImport)
{
    // The store begins with one year, so this one gets id 2, which the activation below relies on.
    // Once it is active, the class from SetUp belongs to a year that is no longer the active one.
    call("POST", "/academic-years", {{"name", "2026-2027"}});
    const long long oldClass = m_classId;
    call("POST", "/academic-years/2/activate");
    const Json rows = Json::parse(R"x([["Nom"], ["RABE"]])x");
    struct Case {
        Json body;
        const char* message;
    };
    // One case for each check on the request itself, before any line of the file matters: the type
    // of rows, the value of existing, an unknown class, and a class of another year.
    const Case cases[] = {
        {{{"rows", "Nom;RABE"}}, "Requête invalide : « rows » doit être une liste."},
        {{{"rows", rows}, {"existing", "replace"}}, "Requête invalide : « existing » vaut « update » ou « skip »."},
        {{{"rows", rows}, {"class_id", 999}}, "Classe introuvable : les élèves ne peuvent pas y être inscrits."},
        {{{"rows", rows}, {"class_id", oldClass}},
         "La classe « 6e A » n’appartient pas à l’année active (2026-2027) : choisissez une classe de l’année "
         "active."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(failure("POST", "/students/import", c.body), c.message);
    }
    EXPECT_EQ(count("students"), 0);
    // A header with no pupil below is a problem of the file, not an invalid request, so a dry run
    // returns it in the list.
    const Json empty = import(Json::parse(R"x([["Nom", "Prénom"]])x"), {{"dry_run", true}});
    EXPECT_EQ(empty["problems"], Json::array({"Aucun élève sous la ligne d’en-têtes (ligne 1)."}));
}

TEST_F(StudentImportTest, AClosedYearRefusesAnImportThatEnrols)
{
    call("POST", "/academic-years/1/close", {{"code", kerovane::build::kInitialClosureCode}});
    // Taken after the closure, which itself changes the store, so that only the refused import is
    // measured.
    const Json before = everything();
    EXPECT_EQ(failure("POST", "/students/import",
                      {{"class_id", m_classId}, {"rows", Json::parse(R"x([["Nom"], ["RABE"]])x")}}),
              "Année scolaire clôturée : 2025-2026. Les informations sont consultables uniquement.");
    EXPECT_EQ(everything(), before);
}

TEST(SplitFullName, TakesTheWordsInCapitalsForTheLastName)
{
    struct Case {
        const char* full;
        const char* last;
        const char* first;
    };
    // Leading words in capitals form the last name, accented capitals included. If no word or
    // every word is in capitals, the first word alone is the last name: "RABE AINA" gives RABE and
    // AINA. An initial such as "A." goes with the first names, and a single word leaves the first
    // name empty.
    const Case cases[] = {
        {"RAKOTO Jean Marie", "RAKOTO", "Jean Marie"},
        {"DE LA FONTAINE Jean", "DE LA FONTAINE", "Jean"},
        {"ÉLISÉE Fanja", "ÉLISÉE", "Fanja"},
        {"Rabe Aina", "Rabe", "Aina"},
        {"RABE AINA", "RABE", "AINA"},
        {"RABE A. Marie", "RABE", "A. Marie"},
        {"  RAVO  ", "RAVO", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.full);
        // The pair comes back with the last name first, as in the text, not in the usual
        // first-then-last order.
        const auto [last, first] = actions::splitFullName(c.full);
        EXPECT_EQ(last, c.last);
        EXPECT_EQ(first, c.first);
    }
}

}  // namespace

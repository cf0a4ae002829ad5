/*
 * Exports class lists and grade sheets through the routes, reads the files back and compares them
 * with the store or with the report cards. Class lists make a full round trip through the import,
 * while grade sheets are checked figure by figure against the answer of /bulletins. A refused
 * export must leave no new file and no changed pupil. SetUp makes the one class that addStudent
 * puts its pupils in.
 */
#include "actions/sheet_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bulletins/rounding.h"
#include "sheets/sheet_reader.h"
#include "support/router_fixture.h"
#include "support/xlsx_samples.h"

using kerovane::Json;
namespace actions = kerovane::actions;
namespace sheets = kerovane::sheets;

namespace {

// The id is left out on purpose: pupils deleted and imported again are new records, and only their
// values can be compared. The order by names keeps the result independent of when a row was
// inserted.
const char* const kStudentColumns =
    "SELECT matricule, last_name, first_name, gender, birth_date, birth_place, address, "
    "guardian, phone FROM students ORDER BY last_name, first_name";

class SheetExportTest : public kerovane::test::RouterTest {
protected:
    void SetUp() override { m_classId = call("POST", "/classes", {{"name", "6e A"}})["id"]; }

    long long addStudent(const Json& values)
    {
        Json body = values;
        // Set after the copy, so it replaces any class_id given in values.
        body["class_id"] = m_classId;
        return call("POST", "/students", body)["id"];
    }

    std::string path(const std::string& name) { return (dir() / name).string(); }

    long long m_classId = 0;
};

std::string fileBytes(const std::string& file)
{
    // Binary mode, because a translation of line ends on Windows would damage the bytes of an
    // .xlsx file, which is a zip archive.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The cells of the row whose first cell is `first`, or null.
Json rowStartingWith(const Json& sheet, const std::string& first)
{
    // The comparison respects types: a cell holding the number 1 does not equal the text "1".
    // Finding a pupil by matricule thus also shows that it was written as text.
    for (const Json& row : sheet["rows"])
        if (!row["cells"].empty() && row["cells"][0] == first)
            return row["cells"];
    return nullptr;
}

// What a secretary exports, she can import back: the same pupils, the same
// values, nothing more, whichever format she chose.
TEST_F(SheetExportTest, AnExportedClassListImportsBackUnchanged)
{
    // These values are easy to lose on the way: the leading zeros of the matricule and the phone
    // number, a line break in the address and a semicolon in the guardian's name. The next pupil
    // adds accents and double quotes.
    addStudent({{"matricule", "0012"},
                {"last_name", "RAKOTO"},
                {"first_name", "Jean Marie"},
                {"gender", "M"},
                {"birth_date", "2012-03-05"},
                {"birth_place", "Antsirabe"},
                {"address", "Lot 12\nAmpefiloha"},
                {"guardian", "Mme Rasoa ; tutrice"},
                {"phone", "0341234567"}});
    // Without a matricule, a pupil is found again by names and birth date.
    addStudent({{"last_name", "Rabé"}, {"first_name", "Aïna \"Lova\""}, {"gender", "F"}, {"birth_date", "2012-01-09"}});
    addStudent({{"matricule", "A-3"}, {"last_name", "RAVO"}, {"first_name", "Hery"}, {"birth_date", "2011-12-31"}});
    // Not in the class: not in its list.
    call("POST", "/students", {{"last_name", "AUTRE"}, {"first_name", "Élève"}});
    // Holds four pupils, the three of the class and the one outside it, so the comparisons below
    // also catch a change to a pupil who was not exported.
    const Json before = rows(kStudentColumns);

    for (const char* name : {"eleves.xlsx", "eleves.csv"}) {
        SCOPED_TRACE(name);
        const Json written = call("POST", "/students/export", {{"class_id", m_classId}, {"file", path(name)}});
        // The answer gives the bare file name, although the request gave the full path.
        EXPECT_EQ(written, (Json{{"file", name}, {"pupils", 3}}));
        const Json sheet = sheets::readSheetFile(path(name));

        // Into the same store with "update": every pupil found, none changed.
        const Json again = call("POST", "/students/import",
                                {{"rows", sheet["rows"]}, {"existing", "update"}, {"class_id", m_classId}});
        // The three counts together rule out a pupil matched but rewritten, and a pupil not
        // recognised and added a second time.
        EXPECT_EQ(again["pupils"], 3);
        EXPECT_EQ(again["unchanged"], 3);
        EXPECT_EQ(again["created"], 0);
        EXPECT_EQ(rows(kStudentColumns), before);

        // Into a store that lost them: the same records come back.
        db().execute("DELETE FROM students WHERE last_name <> 'AUTRE'");
        // New records have no place in the class yet, so all three are enrolled as well as
        // created. The .csv pass then starts from the pupils that the .xlsx pass brought back.
        const Json restored = call("POST", "/students/import", {{"rows", sheet["rows"]}, {"class_id", m_classId}});
        EXPECT_EQ(restored["created"], 3);
        EXPECT_EQ(restored["enrolled"], 3);
        EXPECT_EQ(rows(kStudentColumns), before);
    }
}

// The grade sheet shows what the report cards show: the same subject means,
// averages and ranks, stored as numbers shown with two decimals.
TEST_F(SheetExportTest, TheGradeSheetHoldsTheCardsFiguresAsNumbers)
{
    // The sort orders put Maths before Français. The loop over the cards relies on this: entry s
    // of a card's rows and column 3 + s of the sheet must be the same subject.
    const long long maths =
        call("POST", "/subjects",
             {{"class_id", m_classId}, {"name", "Maths"}, {"coefficient", 3}, {"sort_order", 1}})["id"];
    const long long french =
        call("POST", "/subjects",
             {{"class_id", m_classId}, {"name", "Français"}, {"coefficient", 1.5}, {"sort_order", 2}})["id"];
    const long long aina = addStudent({{"matricule", "1"}, {"last_name", "RABE"}, {"first_name", "Aina"}});
    const long long bako = addStudent({{"matricule", "2"}, {"last_name", "RAKOTO"}, {"first_name", "Bako"}});
    addStudent({{"matricule", "3"}, {"last_name", "RAVO"}, {"first_name", "Hery"}});  // no grade at all
    auto grade = [&](long long student, long long subject, double value) {
        return Json{{"student_id", student},
                    {"class_id", m_classId},
                    {"subject_id", subject},
                    {"period", "Trimestre 2"},
                    {"grade", value}};
    };
    // The last item repeats the pupil, subject and period of the first, so 3 replaces 12.345
    // within the same request.
    call("POST", "/grades/bulk",
         {{"items", Json::array({grade(aina, maths, 12.345), grade(aina, french, 15), grade(bako, maths, 16.5),
                                 grade(bako, french, 7.25), grade(aina, maths, 3)})}});
    // A grade of another term does not count.
    call("POST", "/grades/bulk",
         {{"items", Json::array({Json{{"student_id", bako},
                                      {"class_id", m_classId},
                                      {"subject_id", french},
                                      {"period", "Trimestre 1"},
                                      {"grade", 20}}})}});

    const std::string file = path("notes.xlsx");
    const Json written =
        call("POST", "/grades/export", {{"class_id", m_classId}, {"period", "Trimestre 2"}, {"file", file}});
    EXPECT_EQ(written["pupils"], 3);
    const Json sheet = sheets::readSheetFile(file);
    // The cards are asked for the same term as the sheet. The space in the period has to be
    // percent-encoded in the query.
    const Json cards = call("GET", "/bulletins?classId=" + std::to_string(m_classId) + "&period=Trimestre%202");

    EXPECT_EQ(rowStartingWith(sheet, "Matricule"),
              Json::parse(R"(["Matricule", "Nom", "Prénoms", "Maths", "Français", "Moyenne", "Rang"])"));
    const Json coefficients = sheet["rows"][2]["cells"];
    // The row stops after the last coefficient, with nothing under Moyenne and Rang.
    EXPECT_EQ(coefficients, Json::parse(R"(["", "", "Coefficient", 3, 1.5])"));
    for (const Json& card : cards["bulletins"]) {
        const std::string matricule = card["student"]["matricule"];
        SCOPED_TRACE(matricule);
        const Json cells = rowStartingWith(sheet, matricule);
        // rowStartingWith gives null for a pupil missing from the sheet, and the reads below need
        // an array.
        ASSERT_TRUE(cells.is_array());
        for (size_t s = 0; s < 2; ++s) {
            // The three columns before the subjects are the matricule and the two names, hence 3 +
            // s. Where the card has a number, the sheet holds it rounded to two decimals. Where it
            // has none, the cell is either empty or cut off at the end of the row, so the size is
            // tested before the cell is read.
            const Json& mean = card["rows"][s]["grade"];
            if (mean.is_number())
                EXPECT_DOUBLE_EQ(cells[3 + s].get<double>(), kerovane::bulletins::roundDecimals(mean.get<double>(), 2));
            else
                EXPECT_TRUE(cells.size() <= 3 + s || cells[3 + s] == "");
        }
        // Rank 0 marks a pupil without a rank. The text then stands in the average's column and no
        // rank cell follows, so the loop must move on before cells[6] is read.
        if (card["rank"] == 0) {
            // No grade at all: not classified, as on the card.
            EXPECT_EQ(cells[5], "Non classé");
            EXPECT_LE(cells.size(), 6u);
            continue;
        }
        // Compared without rounding, unlike the subject means: the card's average is already the
        // value written to the sheet.
        EXPECT_DOUBLE_EQ(cells[5].get<double>(), card["average"].get<double>());
        EXPECT_EQ(cells[6], card["rank"]);
    }
    // Fixed figures from here on, because the loop only compares the sheet with the cards and
    // would pass if both were wrong in the same way or if there were no cards.
    EXPECT_EQ(rowStartingWith(sheet, "3")[5], "Non classé");
    // RABE's maths grade was replaced by 3: (3*3 + 15*1.5) / 4.5 = 7, behind RAKOTO.
    EXPECT_EQ(rowStartingWith(sheet, "1")[5], 7);
    EXPECT_EQ(rowStartingWith(sheet, "1")[6], 2);
    // RAKOTO has (3*16.5 + 1.5*7.25) / 4.5, about 13.42, which is ahead of 7. The 20 from the
    // first term is not part of it.
    EXPECT_EQ(rowStartingWith(sheet, "2")[6], 1);

    // The number formats are taken from the bytes of the file, apart from the values read above.
    // Columns D, E and F are Maths, Français and Moyenne.
    const auto formats = kerovane::test::xlsxCellFormats(fileBytes(file));
    for (const char* cell : {"D5", "E5", "F5", "F6"}) {
        SCOPED_TRACE(cell);
        ASSERT_TRUE(formats.contains(cell));
        EXPECT_EQ(formats.at(cell), "0.00");
    }
}

struct RefusedExport {
    const char* path;
    Json body;
    // Null when any refusal will do and the wording is not checked.
    const char* message;
};

TEST_F(SheetExportTest, RefusedExportsSayWhyAndWriteNothing)
{
    // Each case has one obstacle: a format the grade sheet does not accept, one the class list
    // does not accept, an unknown class, no file, and finally the program's own database as the
    // target. The third has a valid file name, so only the class can stop it.
    const RefusedExport cases[] = {
        {"/grades/export",
         {{"class_id", m_classId}, {"file", path("notes.csv")}},
         "Le relevé de notes s’enregistre dans un classeur .xlsx."},
        {"/students/export",
         {{"class_id", m_classId}, {"file", path("eleves.pdf")}},
         "La liste des élèves s’enregistre dans un classeur .xlsx ou un fichier .csv."},
        {"/students/export", {{"class_id", 999}, {"file", path("eleves.xlsx")}}, "Classe introuvable."},
        {"/students/export", {{"class_id", m_classId}}, "Aucun fichier choisi pour l’export."},
        {"/students/export",
         {{"class_id", m_classId}, {"file", (dir() / "bulletin_scolaire.sqlite").string()}},
         nullptr},
    };
    const Json before = rows("SELECT * FROM students");
    for (const RefusedExport& c : cases) {
        SCOPED_TRACE(c.body.dump());
        // failure gives "(no failure)" when the call succeeds, so for a case without a message any
        // other text means that the export was refused.
        const std::string message = failure("POST", c.path, c.body);
        if (c.message)
            EXPECT_EQ(message, c.message);
        else
            EXPECT_NE(message, "(no failure)");
    }
    EXPECT_FALSE(std::filesystem::exists(path("notes.csv")));
    EXPECT_FALSE(std::filesystem::exists(path("eleves.pdf")));
    EXPECT_FALSE(std::filesystem::exists(path("eleves.xlsx")));
    EXPECT_EQ(rows("SELECT * FROM students"), before);
    // The database file is still a database.
    EXPECT_EQ(call("GET", "/bootstrap")["classes"].size(), 1u);
}

TEST_F(SheetExportTest, ReadingAFileAnswersItsRowsOrSaysWhyNot)
{
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the route reads it. Binary mode keeps the \r\n as written on every platform.
    std::ofstream(path("liste.csv"), std::ios::binary) << "Nom;Prénom\r\nRABE;Aina\r\n";
    const Json read = call("POST", "/sheets/read", {{"file", path("liste.csv")}});
    // Lines are counted from 1 and the heading is an ordinary row, with no special treatment by
    // the reader.
    EXPECT_EQ(read["rows"], Json::parse(R"([{"line": 1, "cells": ["Nom", "Prénom"]},
                                            {"line": 2, "cells": ["RABE", "Aina"]}])"));
    EXPECT_EQ(failure("POST", "/sheets/read", Json::object()), "Aucun fichier choisi.");
    EXPECT_NE(failure("POST", "/sheets/read", {{"file", path("absent.csv")}}), "(no failure)");
}

TEST(SheetExportNames, ProposedNamesAreSafeForEveryFileSystem)
{
    EXPECT_EQ(actions::classListFileName("6e A", ".csv"), "eleves_6e_A.csv");
    const std::string grades = actions::gradeSheetFileName("Terminale C/D", "Trimestre 1");
    // A slash left in the name would be taken for a folder separator.
    EXPECT_EQ(grades.find('/'), std::string::npos);
    EXPECT_TRUE(grades.ends_with(".xlsx"));
}

}  // namespace

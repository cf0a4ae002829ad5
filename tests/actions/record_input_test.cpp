/*
 * Sends texts with control characters, then bodies with a malformed item list, through the request
 * router, and reads the store back with SQL to see what was kept. The first test is a table of
 * requests, each paired with a SELECT and the value it must give; the cases share one database, so
 * a later case runs on what the earlier ones left. The second crosses three bulk routes with seven
 * shapes of `items`.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/router_fixture.h"

using kerovane::Json;

namespace {

class RecordInputTest : public kerovane::test::RouterTest { };

// Names end up in file names and one-line cells, where a NUL cuts them and
// an escape garbles them: control characters never reach the store. Line
// breaks stay only in the texts meant to span lines.
TEST_F(RecordInputTest, ControlCharactersAreDroppedAndLineBreaksKeptOnlyInMultiLineTexts)
{
    // The class update case below reads back id=1, so this class must be the first one in the
    // fixture's database.
    const Ids ids = addClassWithStudents();
    const std::string classId = std::to_string(ids.classId);
    const std::string studentId = std::to_string(ids.firstStudent);
    const Json gradeKey = {{"student_id", ids.firstStudent}, {"class_id", ids.classId}, {"subject_id", ids.subject}};
    const Json termKey = {{"student_id", ids.firstStudent}, {"class_id", ids.classId}, {"period", "Annuel"}};
    // Takes the item by value, so the shared key objects stay unchanged, and wraps it as a list of
    // one for the bulk routes.
    auto withMember = [](Json item, const char* name, const std::string& text) {
        item[name] = text;
        return Json{{"items", Json::array({item})}};
    };

    // Texts with a NUL are built with their length, 5 for "6e\0A\x1b", since a plain literal would
    // end at the NUL. Literals such as "RA\x1b" "BE" are cut in two because B and E are hex digits
    // and would be read into the escape.
    const struct {
        const char* name;
        const char* method;
        std::string path;
        Json body;
        std::string select;  // one row, one column
        // In one-line texts a tab, form feed or line break becomes a space, CR LF giving just one,
        // and other controls vanish: "Terminale\r\nC" is stored as "Terminale C", "LYCÉE\x7f\n" as
        // "LYCÉE ". Of an escape sequence just the ESC byte goes, so "[0m" stays as text.
        Json stored;
    } cases[] = {
        {"class name",
         "POST",
         "/classes",
         {{"name", std::string("6e\0A\x1b", 5)}},
         "SELECT name FROM classes ORDER BY id DESC",
         "6eA"},
        {"class name and cycle on update",
         "PUT",
         "/classes/" + classId,
         {{"name", "Terminale\r\nC"}, {"cycle", "LYCÉE\x7f\n"}},
         "SELECT name || '|' || cycle FROM classes WHERE id=1",
         "Terminale C|LYCÉE "},
        {"pupil names, C1 controls included",
         "POST",
         "/students",
         {{"first_name", std::string("Ai\0na", 5)},
          {"last_name", "RA\xC2\x9F"
                        "BE\xC2\x85"}},
         "SELECT first_name || ' ' || last_name FROM students ORDER BY id DESC",
         "Aina RABE"},
        {"a matricule of controls only is no matricule",
         "POST",
         "/students",
         {{"first_name", "Zo"}, {"last_name", "X"}, {"matricule", "\x01\x02"}},
         "SELECT matricule IS NULL FROM students ORDER BY id DESC",
         1},
        {"the address keeps its lines, the guardian does not",
         "PUT",
         "/students/" + studentId,
         {{"first_name", "Élodie 😀"},
          {"last_name", "RA\x1b"
                        "BE"},
          {"address", "Lot II\r\nAntananarivo\x01"},
          {"guardian", "Père\tMère"},
          {"phone", "\x7f"
                    "034"}},
         "SELECT first_name || '|' || last_name || '|' || address || '|' || guardian || '|' || phone FROM students "
         "WHERE id=" +
             studentId,
         "Élodie 😀|RABE|Lot II\r\nAntananarivo|Père Mère|034"},
        {"subject name and teacher",
         "POST",
         "/subjects",
         {{"class_id", ids.classId}, {"name", "Maths\x0c"}, {"teacher", std::string("M.\0 X", 5)}},
         "SELECT name || '|' || teacher FROM subjects ORDER BY id DESC",
         "Maths |M. X"},
        {"a grade observation keeps its lines", "POST", "/grades/bulk",
         withMember(gradeKey, "observation", "Bien\nvu\x02"), "SELECT observation FROM grades", "Bien\nvu"},
        {"conduct is one line", "POST", "/term-records/bulk", withMember(termKey, "conduct", "Bonne\n"),
         "SELECT conduct FROM term_records", "Bonne "},
        {"the general appreciation keeps its lines and tabs", "POST", "/term-records/bulk",
         withMember(termKey, "general_appreciation", "Bon\ttravail\r\n\x1b[0mSuite"),
         "SELECT general_appreciation FROM term_records", "Bon\ttravail\r\n[0mSuite"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        call(c.method, c.path, c.body);
        // The creation cases select by id descending, so the first row is the one just added.
        const Json row = firstRow(c.select);
        ASSERT_TRUE(row.is_object());
        // front() takes the row's one column whatever its name, so the SELECTs need no alias.
        EXPECT_EQ(row.front(), c.stored);
    }
}

// The three bulk saves read `items` alike: a list, or nothing (an empty
// list). Any other shape used to be saved as nothing by the bank and
// reported as a success.
TEST_F(RecordInputTest, EveryBulkSaveRefusesItemsThatAreNoList)
{
    const char* routes[] = {"/grades/bulk", "/term-records/bulk", "/bulletin-bank/bulk-save"};
    const struct {
        const char* name;
        Json body;
        bool refused;
    } shapes[] = {
        {"an object", {{"items", {{"student_id", 1}}}}, true},
        {"a text", {{"items", "tout"}}, true},
        {"a number", {{"items", 3}}, true},
        {"true", {{"items", true}}, true},
        {"null", {{"items", nullptr}}, false},
        {"absent", Json::object(), false},
        {"an empty list", {{"items", Json::array()}}, false},
    };
    for (const char* route : routes) {
        for (const auto& shape : shapes) {
            SCOPED_TRACE(std::string(route) + ", items " + shape.name);
            if (shape.refused) {
                EXPECT_EQ(failure("POST", route, shape.body), "Requête invalide : « items » doit être une liste.");
            } else {
                EXPECT_EQ(call("POST", route, shape.body), (Json{{"ok", true}, {"saved", 0}}));
            }
        }
    }
    // Counts cannot be negative, so a sum of zero means none of the three tables gained a row.
    EXPECT_EQ(count("grades") + count("term_records") + count("bulletin_bank"), 0);
}

}  // namespace

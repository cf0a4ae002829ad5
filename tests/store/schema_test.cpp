/*
 * Pins down the tables, columns and first rows of the database, the upgrade of an older file, and
 * the way a session opens it. ensureSchema both creates and upgrades: it adds what is lacking,
 * leaves existing rows as they are, and can be run again without effect. Most tests start from the
 * fixture's new database, while the upgrade test writes an old file by hand and opens it through a
 * Session. A Session opens its file once and then gives the same answer for its whole life, be it
 * the handle or the first failure.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "common/build_config.h"
#include "common/error.h"
#include "database/database.h"
#include "store/schema.h"
#include "store/session.h"
#include "support/failure_message.h"
#include "support/store_fixture.h"

using kerovane::Json;
using kerovane::db::Database;
using kerovane::test::messageOf;

namespace {

class SchemaTest : public kerovane::test::StoreTest { };

std::vector<std::string> columnNames(Database& db, const std::string& table)
{
    std::vector<std::string> names;
    for (const auto& row : db.select("SELECT name FROM pragma_table_info(?)", Json::array({table})))
        names.push_back(row["name"]);
    return names;
}

// Every table with every row, to compare whole stores.
Json dumpStore(Database& db)
{
    Json all = Json::object();
    for (const auto& table : db.select("SELECT name, type, sql FROM sqlite_master ORDER BY name")) {
        const std::string name = table["name"];
        // The prefix keeps a table's definition apart from its rows, which are stored under the
        // bare name. The definition is null for the indexes SQLite makes by itself.
        all["schema:" + name] = table["sql"];
        // Indexes are compared by their definition; only tables hold rows.
        if (name.rfind("sqlite_", 0) != 0 && table["type"] == "table" && table["sql"].is_string())
            all[name] = db.select("SELECT * FROM \"" + name + "\"");
    }
    return all;
}

// Exact lists and texts are compared on purpose: a change to a table, a default or a first row has
// to be made here as well.
TEST_F(SchemaTest, NewFileHasItsTablesAndTheSeededRows)
{
    std::vector<std::string> tables;
    // Ordering by rowid gives the tables in the order they were created. SQLite's own tables are
    // left out.
    for (const auto& row : rows("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' "
                                "ORDER BY rowid"))
        tables.push_back(row["name"]);
    EXPECT_EQ(tables,
              (std::vector<std::string>{"schools", "academic_years", "classes", "bulletin_settings", "students",
                                        "enrollments", "subjects", "grades", "assessments", "marks", "term_records",
                                        "bulletin_bank", "student_photo_versions", "bulletin_bank_count"}));

    EXPECT_EQ(columnNames(db(), "schools"),
              (std::vector<std::string>{"id", "name", "motto", "address", "city", "country", "phone", "email", "nif",
                                        "stat", "director", "school_year", "logo", "opening_decision", "opening_date",
                                        "closure_code", "recovery_question", "recovery_answer"}));
    // This is the order in a new file. An upgraded file has the same columns in another order,
    // with paper_size last for instance, so rows must be read by column name and not by position.
    EXPECT_EQ(columnNames(db(), "bulletin_settings"), (std::vector<std::string>{"id",
                                                                                "primary_color",
                                                                                "secondary_color",
                                                                                "background_color",
                                                                                "paper_background",
                                                                                "table_header_color",
                                                                                "title_color",
                                                                                "table_border_color",
                                                                                "paper_size",
                                                                                "grade_max",
                                                                                "passing_average",
                                                                                "table_rows",
                                                                                "subject_width",
                                                                                "table_columns",
                                                                                "title",
                                                                                "show_student_photo",
                                                                                "summary_rows",
                                                                                "summary_label_width",
                                                                                "summary_value_width",
                                                                                "summary_row_height",
                                                                                "appreciation_box_width",
                                                                                "appreciation_box_height"}));

    const Json school = firstRow("SELECT * FROM schools");
    EXPECT_EQ(school["name"], "École Démo Excellence");
    EXPECT_EQ(school["motto"], "Discipline - Travail - Réussite");
    EXPECT_EQ(school["address"], "Adresse de l’établissement");
    EXPECT_EQ(school["director"], "Directeur / Directrice");
    EXPECT_EQ(school["school_year"], "2025-2026");
    // Compared with the build's constant and not a literal, so the test holds for whatever initial
    // code the build sets.
    EXPECT_EQ(school["closure_code"], kerovane::build::kInitialClosureCode);
    EXPECT_EQ(school["recovery_question"], "Code de récupération");
    EXPECT_EQ(school["recovery_answer"], kerovane::build::kInitialRecoveryAnswer);
    EXPECT_EQ(school["logo"], "");
    EXPECT_EQ(school["opening_date"], "");

    const Json settings = firstRow("SELECT * FROM bulletin_settings");
    EXPECT_EQ(settings["background_color"], "#FFF36D");
    EXPECT_EQ(settings["grade_max"], 20.0);
    EXPECT_EQ(settings["table_rows"], 10);
    EXPECT_EQ(settings["title"], "BULLETIN SCOLAIRE");
    // A new file's columns say what they show, and its year has the usual
    // tests and exam.
    EXPECT_EQ(settings["table_columns"],
              R"([{"title":"DS 1/20","width":18,"source":"assessment:DS 1"},)"
              R"({"title":"DS 2/20","width":18,"source":"assessment:DS 2"},)"
              R"({"title":"COEF","width":12,"source":"coefficient"},)"
              R"({"title":"Examen /20","width":22,"source":"assessment:Examen"},)"
              R"({"title":"Moyenne par matière","width":24,"source":"grade"},)"
              R"({"title":"Rang par matière","width":20,"source":"rank"},)"
              R"({"title":"Appréciation et Observation","width":40,"source":"observation"}])");
    // The titles must match the text after "assessment:" in the column sources above, since that
    // text is how a column names its test. The exam's weight of 2 makes it count as much as both
    // tests together.
    EXPECT_EQ(rows("SELECT a.title, a.weight FROM assessments a JOIN academic_years y ON y.id = a.year_id "
                   "WHERE y.is_active = 1 ORDER BY a.sort_order"),
              Json::parse(R"([{"title":"DS 1","weight":1.0},{"title":"DS 2","weight":1.0},)"
                          R"({"title":"Examen","weight":2.0}])"));
    // Stored as JSON text in a single column, so spacing and key order are part of what is
    // compared.
    EXPECT_EQ(settings["summary_rows"],
              R"([{"title":"TOTAL","key":"total"},{"title":"Moyenne Trimestrielle","key":"average"},)"
              R"({"title":"Rang","key":"rank"},{"title":"Meilleure Moyenne","key":"bestAverage"},)"
              R"({"title":"Moyenne de classe","key":"classAverage"}])");

    // closed_at is an empty text and not null while the year is open.
    const Json years = rows("SELECT name, is_active, is_closed, closed_at FROM academic_years");
    EXPECT_EQ(years.dump(), R"([{"name":"2025-2026","is_active":1,"is_closed":0,"closed_at":""}])");
}

TEST_F(SchemaTest, RunningTwiceChangesNothing)
{
    // The fixture's database already has its schema, so the call below is the second run. The dump
    // covers definitions as well as rows, so a repeated default row or a changed table would show.
    const Json before = dumpStore(db());
    kerovane::store::ensureSchema(db());
    EXPECT_EQ(dumpStore(db()), before);
}

TEST_F(SchemaTest, SecondSchoolOrSettingsRowIsRefused)
{
    // The id is given as 2 because the table accepts only a single row, and the name is filled in
    // so that a missing name cannot be the reason for the refusal.
    EXPECT_THROW(db().execute("INSERT INTO schools (id, name) VALUES (2, 'x')"), kerovane::Error);
    EXPECT_THROW(db().execute("INSERT INTO bulletin_settings (id) VALUES (2)"), kerovane::Error);
}

TEST_F(SchemaTest, EmptySchoolYearNamesTheFirstYear20252026)
{
    // The first year is only written when the table has none, so it is emptied before each of the
    // two runs.
    db().execute("DELETE FROM academic_years");
    db().execute("UPDATE schools SET school_year = ''");
    kerovane::store::ensureSchema(db());
    EXPECT_EQ(rows("SELECT name, is_active FROM academic_years").dump(), R"([{"name":"2025-2026","is_active":1}])");
    db().execute("DELETE FROM academic_years");
    // A year named in the school's row wins over the built-in 2025-2026, which serves only when
    // that field is empty.
    db().execute("UPDATE schools SET school_year = '2030-2031'");
    kerovane::store::ensureSchema(db());
    EXPECT_EQ(firstRow("SELECT name FROM academic_years")["name"], "2030-2031");
}

// Two pupils get one row each in every dependent table, and the parents are then deleted one at a
// time. Deleting pupil 1 takes each count from 2 to 1, deleting the subject takes grades to 0, and
// deleting the class clears enrollments and term records. The bank keeps both rows throughout,
// because it stores the pupil's and the class's names itself.
TEST_F(SchemaTest, DeletesCascadeButTheBankStays)
{
    db().execute("INSERT INTO classes (name, school_year) VALUES ('6e', '2025-2026')");
    db().execute("INSERT INTO students (first_name, last_name) VALUES ('Ana', 'RABE')");
    db().execute("INSERT INTO students (first_name, last_name) VALUES ('Bo', 'RAKOTO')");
    // The fixed ids 1 and 2 in the inserts hold because the fixture's tables have not had a class,
    // pupil or subject before. Parents are inserted ahead of the rows that refer to them.
    db().execute("INSERT INTO subjects (class_id, name) VALUES (1, 'Maths')");
    for (int s : {1, 2}) {
        db().execute("INSERT INTO enrollments (student_id, class_id) VALUES (?, 1)", Json::array({s}));
        db().execute("INSERT INTO grades (student_id, class_id, subject_id, grade) VALUES (?, 1, 1, 12)",
                     Json::array({s}));
        db().execute("INSERT INTO term_records (student_id, class_id, period) VALUES (?, 1, 'Trimestre 1')",
                     Json::array({s}));
        db().execute("INSERT INTO bulletin_bank (student_id, class_id, period, student_name, class_name, pdf_data) "
                     "VALUES (?, 1, 'Trimestre 1', 'x', '6e', 'data:')",
                     Json::array({s}));
    }
    // Counts are taken anew after each delete, so the step that removed a row is known when a
    // check fails.
    auto count = [&](const char* table) {
        return firstRow(std::string("SELECT COUNT(*) AS n FROM ") + table)["n"].get<int>();
    };
    db().execute("DELETE FROM students WHERE id = 1");
    EXPECT_EQ(count("enrollments"), 1);
    EXPECT_EQ(count("grades"), 1);
    EXPECT_EQ(count("term_records"), 1);
    db().execute("DELETE FROM subjects WHERE id = 1");
    EXPECT_EQ(count("grades"), 0);
    db().execute("DELETE FROM classes WHERE id = 1");
    EXPECT_EQ(count("enrollments"), 0);
    EXPECT_EQ(count("term_records"), 0);
    // Still two, although one pupil, the subject and the class are gone: issued bulletins outlive
    // the records they were made from.
    EXPECT_EQ(count("bulletin_bank"), 2);
}

// A file as an early version of the application left it: tables without the
// columns added since, with rows in them.
void writeOldSchemaFile(const std::filesystem::path& file)
{
    // The connection closes at the end of the function, so the file is complete before a session
    // opens it.
    Database old(file, Database::OpenMode::CreateIfMissing);
    old.execute("CREATE TABLE schools (id INTEGER PRIMARY KEY CHECK (id = 1), name TEXT NOT NULL, motto TEXT, "
                "address TEXT, city TEXT, country TEXT, phone TEXT, email TEXT, nif TEXT, stat TEXT, director TEXT, "
                "school_year TEXT, logo TEXT)");
    // There is no academic_years table in this file, so 2019-2020 in this row is the only place
    // the upgrade can take the first year's name from.
    old.execute("INSERT INTO schools (id, name, school_year) VALUES (1, 'Lycée Ancien', '2019-2020')");
    old.execute("CREATE TABLE classes (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, level TEXT, "
                "school_year TEXT, created_at TEXT)");
    old.execute("INSERT INTO classes (name, school_year) VALUES ('3e', '2019-2020')");
    // The primary colour differs from the other colours, so the test can tell that an existing
    // value was kept.
    old.execute("CREATE TABLE bulletin_settings (id INTEGER PRIMARY KEY CHECK (id = 1), primary_color TEXT NOT NULL "
                "DEFAULT '#123456', secondary_color TEXT NOT NULL DEFAULT '#666666', background_color TEXT NOT NULL "
                "DEFAULT '#FFF36D', paper_background TEXT NOT NULL DEFAULT '#ffffff', table_header_color TEXT NOT "
                "NULL DEFAULT '#ffffff', grade_max REAL NOT NULL DEFAULT 20, passing_average REAL NOT NULL DEFAULT "
                "10)");
    // Only the id is given; the row takes the old table's defaults for everything else.
    old.execute("INSERT INTO bulletin_settings (id) VALUES (1)");
    old.execute("CREATE TABLE students (id INTEGER PRIMARY KEY AUTOINCREMENT, matricule TEXT UNIQUE, first_name "
                "TEXT NOT NULL, last_name TEXT NOT NULL)");
    old.execute("INSERT INTO students (first_name, last_name) VALUES ('Ana', 'RABE')");
    old.execute("CREATE TABLE bulletin_bank (id INTEGER PRIMARY KEY AUTOINCREMENT, student_id INTEGER NOT NULL, "
                "class_id INTEGER NOT NULL, period TEXT NOT NULL, student_name TEXT NOT NULL, class_name TEXT NOT "
                "NULL, pdf_data TEXT NOT NULL)");
    // This row has no school_year, a column the upgrade adds to the bank.
    old.execute("INSERT INTO bulletin_bank (student_id, class_id, period, student_name, class_name, pdf_data) "
                "VALUES (1, 1, 'Trimestre 1', 'RABE Ana', '3e', 'data:application/pdf;base64,')");
}

TEST(SchemaUpgrade, AddsMissingColumnsLastAndExistingRowsReadTheDefaults)
{
    // Declared before the session, so that the folder is destroyed after the database has been
    // closed.
    kerovane::test::TempDir dir;
    const auto file = dir / "bulletin_scolaire.sqlite";
    writeOldSchemaFile(file);
    kerovane::store::Session session(file);
    // Opening is what runs the upgrade; the test does not call ensureSchema itself.
    Database& db = session.openDatabase();

    const auto schoolColumns = columnNames(db, "schools");
    // The old table has 13 columns, so logo keeps index 12. Five are added behind it, which makes
    // 18 and puts closure_code at index 15.
    ASSERT_EQ(schoolColumns.size(), 18u);
    EXPECT_EQ(schoolColumns[12], "logo");
    EXPECT_EQ(schoolColumns[15], "closure_code");
    const Json school = kerovane::db::selectFirstRow(db, "SELECT * FROM schools");
    EXPECT_EQ(school["name"], "Lycée Ancien");
    // A row written before the column existed reads the initial code, so an upgraded school can
    // use the closure functions at once.
    EXPECT_EQ(school["closure_code"], kerovane::build::kInitialClosureCode);
    EXPECT_EQ(school["recovery_answer"], kerovane::build::kInitialRecoveryAnswer);

    EXPECT_EQ(columnNames(db, "classes"),
              (std::vector<std::string>{"id", "name", "level", "school_year", "created_at", "cycle", "sort_order"}));
    // The old class was stored without these fields and reads the column defaults.
    const Json klass = kerovane::db::selectFirstRow(db, "SELECT cycle, sort_order FROM classes");
    EXPECT_EQ(klass.dump(), R"({"cycle":"CYCLE SECONDAIRE","sort_order":0})");

    const auto settingsColumns = columnNames(db, "bulletin_settings");
    // The first 8 columns are those of the old table; from index 8 on come the added ones, in the
    // order the upgrade adds them.
    EXPECT_EQ(std::vector<std::string>(settingsColumns.begin() + 8, settingsColumns.end()),
              (std::vector<std::string>{"title", "title_color", "table_border_color", "table_rows", "subject_width",
                                        "table_columns", "show_student_photo", "summary_rows", "summary_label_width",
                                        "summary_value_width", "summary_row_height", "appreciation_box_width",
                                        "appreciation_box_height", "paper_size"}));
    const Json settings = kerovane::db::selectFirstRow(db, "SELECT * FROM bulletin_settings");
    // The old file's own value survives; defaults fill only the new columns.
    EXPECT_EQ(settings["primary_color"], "#123456");
    // The first 32 characters are exactly the opening bracket and the TOTAL entry, enough to show
    // that the default list is there.
    EXPECT_EQ(settings["summary_rows"].get<std::string>().substr(0, 32), R"([{"title":"TOTAL","key":"total"})");
    EXPECT_EQ(settings["paper_size"], "A4");

    EXPECT_EQ(columnNames(db, "students").back(), "photo");
    EXPECT_EQ(kerovane::db::selectFirstRow(db, "SELECT photo FROM students")["photo"], "");
    EXPECT_EQ(columnNames(db, "bulletin_bank").back(), "school_year");
    // The year comes from the school's row and not from the built-in name.
    EXPECT_EQ(kerovane::db::selectFirstRow(db, "SELECT * FROM academic_years")["name"], "2019-2020");
    // The tables the old file lacked are created.
    EXPECT_EQ(columnNames(db, "term_records").size(), 9u);
}

// A session that failed to open keeps reporting that failure, so the callers in one run all get
// the same message. Trying again takes a new Session.
TEST(Session, KeepsTheFirstFailureForTheWholeRun)
{
    kerovane::test::TempDir dir;
    const auto file = dir / "bulletin_scolaire.sqlite";
    // A file of plain letters lacks the SQLite signature, which gives error code 26, "file is not
    // a database".
    std::ofstream(file, std::ios::binary) << std::string(2048, 'z');
    kerovane::store::Session session(file);
    const std::string expected = "error returned from database: (code: 26) file is not a database";
    // The first attempt fails on the file and the second on the remembered error. Had the session
    // tried again, it would have found no file, created one and succeeded. Removing an absent file
    // on the second round is not an error.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(messageOf([&] { session.openDatabase(); }), expected);
        // Removing the cause does not help within the same run.
        std::filesystem::remove(file);
    }
    // Confirms that the second attempt never touched the disk.
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(Session, OpensOnceAndReusesTheHandle)
{
    kerovane::test::TempDir dir;
    kerovane::store::Session session(dir / "bulletin_scolaire.sqlite");
    // The address is compared because an equal-looking second connection would not do. The session
    // owns the database, so the reference is valid only as long as the session lives.
    Database* first = &session.openDatabase();
    EXPECT_EQ(first, &session.openDatabase());
}

}  // namespace

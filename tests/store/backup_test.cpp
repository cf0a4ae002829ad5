/*
 * Tests a backup's whole round trip: exporting the store to a JSON document, writing and reading
 * the file, and importing the document again. Most tests fill the store, take a snapshot or an
 * export, disturb the store or the document, import, and compare rows and ids. An import is
 * expected to be all or nothing: a refused document must leave rows and counters as they were,
 * foreign keys enforced and no transaction open. Accepted documents replace what was there, but id
 * counters never go down. The error texts are compared in full, so rewording one breaks a test
 * here.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/error.h"
#include "database/database.h"
#include "store/backup.h"
#include "store/session.h"
#include "support/failure_message.h"
#include "support/store_fixture.h"

using kerovane::Json;
using kerovane::db::Database;
using kerovane::store::exportBackup;
using kerovane::store::importBackup;
using kerovane::test::messageOf;

namespace {

// The order counts: the export's table names are compared with this list as a sequence. A table
// added to the export has to be added here too, in its place, and the snapshots then cover it as
// well.
const std::vector<std::string> kTables = {"schools",  "academic_years", "assessments",   "classes",
                                          "students", "enrollments",    "subjects",      "grades",
                                          "marks",    "term_records",   "bulletin_bank", "bulletin_settings"};

// Keys come back in the order the object holds them, which lets the tests check the order of
// fields and columns as well as their presence.
std::vector<std::string> keysOf(const Json& object)
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.push_back(key);
    return keys;
}

class BackupTest : public kerovane::test::StoreTest {
protected:
    // The test clock outlives a single test, so it is cleared after each one; otherwise a pinned
    // time would carry over into the next.
    ~BackupTest() override { kerovane::setClockForTesting(std::nullopt); }

    // Every table's rows with ids, and the AUTOINCREMENT counters: what a
    // restore must give back or, when refused, leave alone.
    Json wholeStore()
    {
        Json all = Json::object();
        for (const auto& table : kTables)
            all[table] = rows("SELECT * FROM \"" + table + "\"");
        // Sorting by name keeps the comparison independent of the order in which the counters were
        // first created.
        all["sqlite_sequence"] = rows("SELECT name, seq FROM sqlite_sequence ORDER BY name");
        return all;
    }

    // A school with something in every table, ids with gaps, non-ASCII text,
    // NULLs and reals.
    void fillSchool()
    {
        // The literal class id 1 used below relies on this being the first class of a fresh store.
        Database& d = db();
        d.execute("INSERT INTO classes (name, cycle, school_year, sort_order) VALUES ('TERMINALE', 'CYCLE "
                  "PRIMAIRE', '2025-2026', 1)");
        // Coefficients cycle through 2, 3, 1: subject 1 gets 2, subject 2 gets 3, subject 3 gets
        // 1.
        for (int i = 1; i <= 8; ++i)
            d.execute("INSERT INTO subjects (class_id, name, coefficient, sort_order) VALUES (1, ?, ?, ?)",
                      Json::array({"MATIERE " + std::to_string(i), i % 3 + 1, i}));
        // These four pupils take ids 1 to 4, and the grades and term record below refer to pupils
        // 1 and 2 by number.
        for (const char* matricule : {"001", "002", "003", "004"}) {
            const auto id = d.execute("INSERT INTO students (matricule, first_name, last_name, gender) "
                                      "VALUES (?, 'Hery', 'RAKOTO', 'M')",
                                      Json::array({matricule}))
                                .lastInsertId;
            d.execute("INSERT INTO enrollments (student_id, class_id, school_year) VALUES (?, 1, '2025-2026')",
                      Json::array({id}));
        }
        d.execute("INSERT INTO academic_years (name, is_active, is_closed, closed_at) VALUES ('2024-2025', 0, 1, "
                  "'2025-07-01')");
        d.execute("UPDATE schools SET name='Lycée Ny Fanilo', logo='data:image/png;base64,iVBORw0K' WHERE id=1");
        d.execute("UPDATE bulletin_settings SET primary_color='#204080', grade_max=21.5 WHERE id=1");
        d.execute("UPDATE students SET photo='data:image/jpeg;base64,/9j/4AAQ', birth_place='Fianarantsoa' "
                  "WHERE matricule='002'");
        d.execute("INSERT INTO students (matricule, first_name, last_name) VALUES (NULL, 'Élodie', 'ANDRIA')");
        // Inserting and deleting this pupil uses up id 5, so the next one gets 6. The gap shows
        // whether a restore keeps ids or renumbers the rows.
        d.execute("DELETE FROM students WHERE first_name='Élodie'");
        d.execute("INSERT INTO students (matricule, first_name, last_name) VALUES (NULL, 'Zo', 'RABE')");
        d.execute("INSERT INTO grades (student_id, class_id, subject_id, period, grade, observation) "
                  "VALUES (1, 1, 1, 'Trimestre 1', 12.75, 'Assez bien’')");
        // A grade row whose value is NULL is not the same as no row, and the restore has to keep
        // that difference.
        d.execute("INSERT INTO grades (student_id, class_id, subject_id, period, grade) "
                  "VALUES (2, 1, 2, 'Trimestre 2', NULL)");
        d.execute("INSERT INTO term_records (student_id, class_id, period, conduct, absences, delays) "
                  "VALUES (1, 1, 'Annuel', 'Très bien', 3, 1)");
        d.execute("INSERT INTO bulletin_bank (student_id, class_id, period, student_name, class_name, school_year, "
                  "average, rank, pdf_data) VALUES (1, 1, 'Trimestre 1', 'RAKOTO Hery', 'TERMINALE', '2025-2026', "
                  "13.25, 2, 'data:application/pdf;base64,JVBERi0xLjQK')");
    }
};

TEST_F(BackupTest, ExportOfAFreshStoreHoldsTheSeededRowsAndEmptyTables)
{
    // This count of milliseconds is 2026-03-05 09:04:05.123 UTC, so the expected export time below
    // is exact down to the milliseconds.
    kerovane::setClockForTesting(kerovane::TimePoint(std::chrono::milliseconds(1772701445123)));
    const Json document = exportBackup(db());

    EXPECT_EQ(keysOf(document), (std::vector<std::string>{"version", "exported_at", "tables"}));
    EXPECT_EQ(document["version"], 2);
    EXPECT_EQ(document["exported_at"], "2026-03-05T09:04:05.123Z");
    EXPECT_EQ(keysOf(document["tables"]), kTables);
    for (const auto& table : kTables) {
        SCOPED_TRACE(table);
        // A fresh store is seeded with three assessments and one row each for the school, the
        // academic year and the bulletin settings. All other tables must be present in the export
        // as empty lists, not left out.
        const auto expected = table == "assessments"                                                            ? 3u
                              : table == "schools" || table == "academic_years" || table == "bulletin_settings" ? 1u
                                                                                                                : 0u;
        EXPECT_EQ(document["tables"][table].size(), expected);
    }
    EXPECT_EQ(document["tables"]["schools"][0], firstRow("SELECT * FROM schools"));
    // Counts the exported columns of the settings row, so adding a column to that table changes
    // this number.
    EXPECT_EQ(keysOf(document["tables"]["bulletin_settings"][0]).size(), 22u);
}

TEST_F(BackupTest, ExportThenImportGivesBackEveryRowWithItsId)
{
    fillSchool();
    const Json before = wholeStore();
    const Json document = exportBackup(db());

    // Changes made after the backup must all disappear.
    db().execute("DELETE FROM students WHERE matricule='003'");
    // With the lines around it, this makes one deletion, one insertion and one update, so the
    // restore has to bring a row back, drop one and undo a change.
    db().execute("INSERT INTO classes (name, school_year) VALUES ('SECONDE', '2025-2026')");
    db().execute("UPDATE schools SET name='Autre' WHERE id=1");

    EXPECT_EQ(importBackup(db(), document), (Json{{"ok", true}}));
    const Json after = wholeStore();
    // Only the tables are compared, not the counters: the class added after the export moved its
    // counter from 1 to 2, and a restore does not take that back.
    for (const auto& table : kTables) {
        SCOPED_TRACE(table);
        EXPECT_EQ(after[table], before[table]);
    }
    // An import has to end with foreign keys enforced and its transaction closed, or later writes
    // on this connection would run under other rules.
    EXPECT_EQ(firstRow("PRAGMA foreign_keys")["foreign_keys"], 1);
    EXPECT_FALSE(db().inTransaction());
}

TEST_F(BackupTest, RestoringAFreshExportLeavesOnlyTheSeededRows)
{
    // Exported before the school is filled, so importing it has to clear everything fillSchool
    // adds and undo its updates to seeded rows.
    const Json fresh = exportBackup(db());
    fillSchool();
    importBackup(db(), fresh);
    for (const auto& table : kTables) {
        SCOPED_TRACE(table);
        EXPECT_EQ(rows("SELECT * FROM \"" + table + "\""), fresh["tables"][table]);
    }
}

TEST_F(BackupTest, TablesTheDocumentLacksEndEmptyAndTheSeedsComeBack)
{
    fillSchool();
    // Only classes is given. Pupils end up empty, while the school, the settings and the active
    // year return with their seeded values, so the name is the default one and not the one
    // fillSchool set.
    importBackup(db(), Json::parse(R"({"tables": {"classes": [{"id": 7, "name": "CM2", "school_year": "2030"}]}})"));
    EXPECT_EQ(rows("SELECT id, name FROM classes").dump(), R"([{"id":7,"name":"CM2"}])");
    EXPECT_EQ(rows("SELECT COUNT(*) AS n FROM students")[0]["n"], 0);
    EXPECT_EQ(firstRow("SELECT name FROM schools WHERE id=1")["name"], "École Démo Excellence");
    EXPECT_EQ(rows("SELECT id FROM bulletin_settings").size(), 1u);
    EXPECT_EQ(rows("SELECT name, is_active FROM academic_years").dump(), R"([{"name":"2025-2026","is_active":1}])");
}

TEST_F(BackupTest, OnlyTheTablesOwnColumnsReachTheDatabase)
{
    // Only keys that are columns of the table are used, so "hobby" and the key containing SQL are
    // dropped while the rest of Ana's row is kept. Rows with no known column and entries that are
    // not objects are skipped. A table whose value is not a list counts as empty, and tables
    // outside the backup's own set are ignored.
    const Json document = Json::parse(R"({"tables": {
        "students": [
            {"id": 4, "first_name": "Ana", "hobby": "chant", "last_name": "RABE",
             "last_name\" ) VALUES ('x','y'); DROP TABLE grades; --": 1},
            {},
            {"nickname": "nobody"},
            "not a row", 12, null, ["id", 9],
            {"first_name": "Bo", "last_name": "RAKOTO"}
        ],
        "passwords": [{"id": 1, "secret": "x"}],
        "sqlite_sequence": [{"name": "students", "seq": 999}],
        "classes": {"id": 1, "name": "not a list"}
    }})");
    importBackup(db(), document);

    // Bo has no id in the document and gets 5, the one after Ana's 4. Gender, given for neither,
    // becomes an empty string.
    EXPECT_EQ(rows("SELECT id, first_name, last_name, gender FROM students").dump(),
              R"([{"id":4,"first_name":"Ana","last_name":"RABE","gender":""},)"
              R"({"id":5,"first_name":"Bo","last_name":"RAKOTO","gender":""}])");
    EXPECT_TRUE(rows("SELECT * FROM classes").empty());
    EXPECT_EQ(rows("SELECT name FROM sqlite_master WHERE name IN ('grades', 'passwords')").dump(),
              R"([{"name":"grades"}])");
    // The counter follows the restored rows, 5 here, and not the 999 the document offered for
    // sqlite_sequence.
    EXPECT_EQ(firstRow("SELECT seq FROM sqlite_sequence WHERE name='students'")["seq"], 5);
}

TEST_F(BackupTest, AutoincrementCountersSurviveARestore)
{
    fillSchool();
    const Json document = exportBackup(db());  // students up to id 6, one class
    // Ids the store held after the backup was made, then lost again.
    const auto lostStudent =
        db().execute("INSERT INTO students (first_name, last_name) VALUES ('T', 'T')").lastInsertId;
    const auto lostYear = db().execute("INSERT INTO academic_years (name) VALUES ('2099-2100')").lastInsertId;
    // The rows go but their ids stay used: the counters remain at the highest id ever given, which
    // is what the import must respect.
    db().execute("DELETE FROM students WHERE id=?", Json::array({lostStudent}));
    db().execute("DELETE FROM academic_years WHERE id=?", Json::array({lostYear}));

    importBackup(db(), document);
    // The lost pupil had id 7, since the document stops at 6. The next one must get 8; reusing 7
    // would give one id to two different pupils over time.
    EXPECT_EQ(db().execute("INSERT INTO students (first_name, last_name) VALUES ('N', 'X')").lastInsertId,
              lostStudent + 1);
    EXPECT_EQ(db().execute("INSERT INTO academic_years (name) VALUES ('2031-2032')").lastInsertId, lostYear + 1);
    // No class was added after the export, so its counter is still 1 and the next id is simply 2.
    EXPECT_EQ(db().execute("INSERT INTO classes (name) VALUES ('CE1')").lastInsertId, 2);

    // Restored ids above the counter raise it.
    Json higher = document;
    // The class moves from id 1 to 40, and the rows that refer to it must move along, or the
    // import would be refused for pointing at a missing class. The bank is left out because its
    // class id is not a reference.
    higher["tables"]["classes"][0]["id"] = 40;
    for (const char* table : {"enrollments", "subjects", "grades", "term_records"})
        for (Json& row : higher["tables"][table])
            row["class_id"] = 40;
    importBackup(db(), higher);
    // The counter rises to the highest restored id, 40, so the next class gets 41.
    EXPECT_EQ(db().execute("INSERT INTO classes (name) VALUES ('CE2')").lastInsertId, 41);
    EXPECT_EQ(rows("SELECT COUNT(*) AS n FROM subjects WHERE class_id=40")[0]["n"], 8);
}

TEST_F(BackupTest, ADocumentWhoseRowsPointAtMissingRowsIsRefusedWhole)
{
    fillSchool();
    const Json before = wholeStore();
    const Json good = exportBackup(db());

    struct Case {
        const char* name;
        // Edits the tables of a document that is otherwise good, so the refusal can only come from
        // this one change.
        std::function<void(Json& tables)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"pupils emptied by an object, enrolments kept",
         [](Json& tables) {
             // An object in place of the list counts as no pupils at all, which leaves the kept
             // enrolments pointing at nobody.
             tables["students"] = Json{{"id", 1}};
         },
         "Fichier de sauvegarde invalide : la table enrollments référence des lignes absentes de la table students."},
        {"a grade of a subject the document lacks", [](Json& tables) { tables["grades"][0]["subject_id"] = 99; },
         "Fichier de sauvegarde invalide : la table grades référence des lignes absentes de la table subjects."},
        {"a term record of a class the document lacks",
         [](Json& tables) { tables["term_records"][0]["class_id"] = 77; },
         "Fichier de sauvegarde invalide : la table term_records référence des lignes absentes de la table "
         "classes."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy, so the damage of one case does not reach the next.
        Json document = good;
        c.spoil(document["tables"]);
        EXPECT_EQ(messageOf([&] { importBackup(db(), document); }), c.message);
        EXPECT_EQ(wholeStore(), before);
        EXPECT_EQ(firstRow("PRAGMA foreign_keys")["foreign_keys"], 1);
        EXPECT_FALSE(db().inTransaction());
        EXPECT_TRUE(rows("PRAGMA foreign_key_check").empty());
    }

    // The bank has no references: its cards outlive their pupils and classes.
    Json bankOnly = good;
    // Everything the bank card mentions is emptied, and the import still has to accept the
    // document and keep the card.
    for (const char* table : {"classes", "students", "enrollments", "subjects", "grades", "term_records"})
        bankOnly["tables"][table] = Json::array();
    importBackup(db(), bankOnly);
    EXPECT_EQ(rows("SELECT COUNT(*) AS n FROM bulletin_bank")[0]["n"], 1);
}

TEST_F(BackupTest, ARefusedRowLeavesTheStoreExactlyAsItWas)
{
    fillSchool();
    const Json before = wholeStore();
    const Json good = exportBackup(db());

    struct Case {
        const char* name;
        const char* table;
        // Added to a table that is valid without it, so this row alone causes the refusal.
        Json extraRow;
        const char* message;
    };
    // Each row is built to break one constraint only. Ids 50 and 60 are free, and the pupil with
    // the duplicate matricule has no id, so the primary key cannot be what fails first.
    const Case cases[] = {
        {"two years with one name",
         "academic_years",
         {{"id", 50}, {"name", "2025-2026"}},
         "error returned from database: (code: 2067) UNIQUE constraint failed: academic_years.name"},
        {"second school row",
         "schools",
         {{"id", 2}, {"name", "Autre"}},
         "error returned from database: (code: 275) CHECK constraint failed: id = 1"},
        {"NULL in a NOT NULL column",
         "students",
         {{"id", 60}, {"first_name", nullptr}, {"last_name", "X"}},
         "error returned from database: (code: 1299) NOT NULL constraint failed: students.first_name"},
        {"duplicate matricule",
         "students",
         {{"first_name", "A"}, {"last_name", "B"}, {"matricule", "001"}},
         "error returned from database: (code: 2067) UNIQUE constraint failed: students.matricule"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json document = good;
        document["tables"][c.table].push_back(c.extraRow);
        EXPECT_EQ(messageOf([&] { importBackup(db(), document); }), c.message);
        // The snapshot includes the id counters, so even ids used up by a refused attempt must be
        // given back.
        EXPECT_EQ(wholeStore(), before);
        EXPECT_EQ(firstRow("PRAGMA foreign_keys")["foreign_keys"], 1);
        EXPECT_FALSE(db().inTransaction());
    }
    // Enforcement really is back on, not merely reported.
    EXPECT_THROW(db().execute("INSERT INTO enrollments (student_id, class_id) VALUES (999, 999)"), kerovane::Error);
}

TEST_F(BackupTest, AnInvalidDocumentChangesNothing)
{
    fillSchool();
    const Json before = wholeStore();
    // Every text here is valid JSON, so it is the shape that gets refused: the top level must be
    // an object, and "tables" must be an object inside it. An array wrapped around a good document
    // does not pass either.
    const char* documents[] = {"null",
                               "{}",
                               R"({"tables": null})",
                               R"({"tables": false})",
                               R"({"tables": 0})",
                               R"({"tables": ""})",
                               R"({"tables": 5})",
                               R"({"tables": [1]})",
                               R"([{"tables": {}}])",
                               R"("tables")"};
    for (const char* text : documents) {
        SCOPED_TRACE(text);
        EXPECT_EQ(messageOf([&] { importBackup(db(), Json::parse(text)); }), "Fichier de sauvegarde invalide.");
    }
    // Comparing once after the loop is enough, because a change made by any one of the documents
    // would still show.
    EXPECT_EQ(wholeStore(), before);
}

TEST_F(BackupTest, ImportRefusesToRunInsideAnOpenTransaction)
{
    const Json before = wholeStore();
    {
        // Opened on the same connection the import would use. The block ends the transaction
        // before the store is read again.
        kerovane::db::Transaction transaction(db());
        EXPECT_THROW(importBackup(db(), Json{{"tables", Json::object()}}), kerovane::Error);
    }
    EXPECT_EQ(wholeStore(), before);
}

TEST_F(BackupTest, RowsKeepTheFilesOwnColumnOrder)
{
    kerovane::test::TempDir dir;
    const auto file = dir / "ancien.sqlite";
    {
        // An older layout of classes, without cycle and sort_order. The inner block closes this
        // connection before the session opens the same file.
        Database old(file, Database::OpenMode::CreateIfMissing);
        old.execute("CREATE TABLE classes (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, level TEXT, "
                    "school_year TEXT, created_at TEXT)");
        old.execute("INSERT INTO classes (name, school_year) VALUES ('3e', '2019-2020')");
    }
    kerovane::store::Session session(file);
    Database& upgraded = session.openDatabase();
    const Json document = exportBackup(upgraded);
    // The upgrade adds the two newer columns at the end, after created_at, so the order differs
    // from that of a table created fresh. The export must follow the file's actual order, and the
    // import must match values by column name.
    EXPECT_EQ(keysOf(document["tables"]["classes"][0]),
              (std::vector<std::string>{"id", "name", "level", "school_year", "created_at", "cycle", "sort_order"}));
    importBackup(upgraded, document);
    // Only the tables are compared, as the export time may differ between the two documents.
    EXPECT_EQ(exportBackup(upgraded)["tables"], document["tables"]);
}

TEST_F(BackupTest, FileNameCarriesTheUtcDate)
{
    using namespace std::chrono;
    struct Case {
        sys_seconds at;
        const char* name;
    };
    // The first and the last second of one UTC day must give the same name. A date taken in local
    // time would shift one of the two in most time zones.
    const Case cases[] = {
        {sys_days{2026y / March / 5}, "sauvegarde_bulletin_scolaire_2026-03-05.json"},
        {sys_days{2026y / March / 5} + hours{23} + minutes{59} + seconds{59},
         "sauvegarde_bulletin_scolaire_2026-03-05.json"},
    };
    for (const auto& c : cases) {
        kerovane::setClockForTesting(c.at);
        EXPECT_EQ(kerovane::store::backupFileName(), c.name);
    }
}

TEST_F(BackupTest, FileIsIndentedUtf8AndReadsBackTheSame)
{
    fillSchool();
    const Json document = exportBackup(db());
    const std::string text = kerovane::store::backupFileText(document);
    // Searching backwards from position 0 can only match at the very start, so this tests a
    // prefix: two-space indentation, with the version first and the export time next.
    EXPECT_EQ(text.rfind("{\n  \"version\": 2,\n  \"exported_at\": \"", 0), 0u);
    EXPECT_NE(text.find("\n    \"schools\": [\n      {\n        \"id\": 1,\n"), std::string::npos);
    EXPECT_NE(text.find("\"name\": \"Lycée Ny Fanilo\""), std::string::npos);
    EXPECT_NE(text.find("Très bien"), std::string::npos);
    EXPECT_EQ(text.find("\\u"), std::string::npos);

    const auto file = dir() / "sauvegarde.json";
    {
        // An older file is already there, so the write has to replace it completely and not merely
        // create a new one.
        std::ofstream(file) << "ancienne sauvegarde";
    }
    kerovane::store::writeBackupFile(file, document);
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
    EXPECT_EQ(kerovane::store::readBackupFile(file), document);
    // No temporary file may remain beside the backup once the write has succeeded.
    EXPECT_FALSE(std::filesystem::exists(dir() / "sauvegarde.json.tmp"));
}

TEST_F(BackupTest, AFileNestedBeyondAnyBackupIsRefusedWithoutBeingBuilt)
{
    // 90,000 opening brackets, far deeper than the few levels a real backup has. Building such a
    // value level by level could exhaust the stack, so the reader has to refuse it while still
    // parsing.
    const std::string deep(90'000, '[');
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"nested inside a row", R"({"tables":{"students":[{"first_name":)" + deep + std::string(90'000, ']') + "}]}}"},
        {"never closed", deep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir() / "sauvegarde.json";
        {
            std::ofstream(file, std::ios::binary) << c.text;
        }
        EXPECT_EQ(messageOf([&] { kerovane::store::readBackupFile(file); }), "Fichier de sauvegarde invalide.");
    }
}

TEST_F(BackupTest, ReadingAFileThatIsNotJsonFailsWithAFrenchMessage)
{
    const auto file = dir() / "notes.txt";
    {
        std::ofstream(file) << "Ceci n’est pas du JSON {";
    }
    // Text that does not parse and a file that cannot be read get different messages, and both
    // name the full path so the user knows which file was meant.
    EXPECT_EQ(messageOf([&] { kerovane::store::readBackupFile(file); }),
              "Le fichier " + file.string() + " n’est pas un document JSON valide.");
    EXPECT_EQ(messageOf([&] { kerovane::store::readBackupFile(dir() / "absent.json"); }),
              "Impossible de lire le fichier " + (dir() / "absent.json").string() + ".");
}

}  // namespace

/*
 * Checks the typed state loaded for the window against two references: the JSON of GET /bootstrap,
 * and plain scans of the state's own lists. Tests first write to the store through the router or
 * by SQL, then load the state, since a loaded state does not follow later writes.
 * expectStateMatchesSnapshot holds the shared comparison and is run on demonstration data, on a
 * generated school, on a fresh file and after a restore. Other tests follow the photo flag and
 * version through edits, and load a file with very few columns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "actions/router.h"
#include "actions/window_state.h"
#include "database/database.h"
#include "store/demo_data.h"
#include "store/session.h"
#include "support/router_fixture.h"
#include "support/temp_dir.h"

using kerovane::Json;
namespace actions = kerovane::actions;

namespace {

// Appended rather than `"literal" + std::string`, which GCC 12 warns about.
std::string numbered(std::string prefix, long long number)
{
    prefix += std::to_string(number);
    return prefix;
}

class WindowStateTest : public kerovane::test::RouterTest {
protected:
    // Reads the whole state afresh at each call, so a test that changes the store has to call it
    // again to see the change.
    actions::WindowState load() { return actions::loadWindowState(session().openDatabase()); }

    // A school with what the lists can hold at their oddest: pupils of the
    // same name, pupils without matricule or class, grades typed as text or
    // left empty, another year's classes that the state must leave out.
    void generateSchool()
    {
        // Names go down while ids go up, and the sort order runs 0, 1, 0: "Classe 3", "Classe 2"
        // and "Classe 1" are created in that order. Neither ids nor names alone therefore give the
        // order of the list.
        for (int c = 0; c < 3; ++c) {
            const long long classId =
                call("POST", "/classes", {{"name", numbered("Classe ", 3 - c)}, {"sort_order", c % 2}})["id"];
            for (int s = 0; s < 3; ++s)
                call("POST", "/subjects",
                     {{"class_id", classId}, {"name", numbered("Matière ", s)}, {"coefficient", 1 + s * 0.5}});
            for (int p = 0; p < 5; ++p) {
                // Pupil 1 is "RABE Aina" in all three classes, which gives the identical names;
                // pupil 0 shares only the last name.
                Json student{{"first_name", p == 1 ? "Aina" : numbered("Élève ", p)},
                             {"last_name", p < 2 ? "RABE" : numbered("RAKOTO ", c)},
                             {"class_id", classId}};
                // Matricules join the class and pupil numbers, M00 to M24, so they stay unique
                // across classes; pupil 3 of each class has none.
                if (p != 3)
                    student["matricule"] = numbered("M", c) + std::to_string(p);
                if (p == 2)
                    student["photo"] = numbered("data:image/png;base64,AAAA", c);
                call("POST", "/students", student);
            }
        }
        call("POST", "/students", {{"first_name", "Sans"}, {"last_name", "CLASSE"}});
        // Read back for the ids the store gave to enrollments and subjects, which the grades and
        // records below refer to.
        const Json snapshot = call("GET", "/bootstrap");
        Json grades = Json::array();
        Json records = Json::array();
        int n = 0;
        for (const Json& enrollment : snapshot["enrollments"]) {
            for (const Json& subject : snapshot["subjects"]) {
                // A pupil is graded only in the subjects of the class enrolled in: three subjects
                // in two periods, so six grades each.
                if (subject["class_id"] != enrollment["class_id"])
                    continue;
                for (const char* period : {"Trimestre 1", "Trimestre 2"}) {
                    // The order of the tests matters: n = 35 is a multiple of both 7 and 5 and
                    // gives "abs". n = 5 gives an empty text, and n = 13 gives the number 8 + 1 =
                    // 9. Numbers stay between 8 and 19.
                    const Json grade = n % 7 == 0 ? Json("abs") : n % 5 == 0 ? Json("") : Json(8 + n % 12);
                    grades.push_back({{"student_id", enrollment["student_id"]},
                                      {"class_id", enrollment["class_id"]},
                                      {"subject_id", subject["id"]},
                                      {"period", period},
                                      {"grade", grade},
                                      {"observation", n % 3 == 0 ? "Bien" : ""}});
                    ++n;
                }
            }
            // n has grown by six for each enrollment by now, so the absences alternate between 2
            // and 0 (6 % 4, then 12 % 4).
            records.push_back({{"student_id", enrollment["student_id"]},
                               {"class_id", enrollment["class_id"]},
                               {"period", "Trimestre 1"},
                               {"conduct", "Bonne"},
                               {"absences", n % 4},
                               {"general_appreciation", "Travail régulier"}});
        }
        call("POST", "/grades/bulk", {{"items", grades}});
        // Cards stored, one replaced and one removed: the count follows.
        const Json first = snapshot["enrollments"][0];
        // The third pass repeats the first period and runs into the conflict clause, so it
        // replaces the card and two rows remain.
        for (const char* period : {"Trimestre 1", "Trimestre 2", "Trimestre 1"})
            db().execute("INSERT INTO bulletin_bank (student_id, class_id, period, student_name, class_name, pdf_data) "
                         "VALUES (?, ?, ?, 'RABE', 'Classe', 'JVBERi0=') ON CONFLICT(student_id, class_id, period) DO "
                         "UPDATE SET pdf_data = excluded.pdf_data",
                         Json::array({first["student_id"], first["class_id"], period}));
        // Ids 999 match no pupil or class here; the row exists only to be deleted, so that a count
        // which rises on insert but does not fall on delete would be caught.
        db().execute("INSERT INTO bulletin_bank (student_id, class_id, period, student_name, class_name, pdf_data) "
                     "VALUES (999, 999, 'Annuel', 'X', 'Y', 'JVBERi0=')");
        db().execute("DELETE FROM bulletin_bank WHERE student_id = 999");
        call("POST", "/term-records/bulk", {{"items", records}});
        // Another year, then back: its class stays out of the active year's lists.
        call("POST", "/academic-years", {{"name", "2026-2027"}});
        // Looks the year up by name because its id is chosen by the store; a name that is not
        // found activates nothing.
        auto activate = [this](const char* name) {
            const Json years = call("GET", "/bootstrap")["academicYears"];
            for (const Json& year : years) {
                if (year["name"] == name)
                    call("POST", "/academic-years/" + year["id"].dump() + "/activate");
            }
        };
        activate("2026-2027");
        // Created between the two activations so that it lands in the year 2026-2027.
        call("POST", "/classes", {{"name", "Autre année"}});
        activate("2025-2026");
    }

    // The typed state holds what GET /bootstrap gives, but the columns the
    // window leaves out (photos, creation and change times), and its
    // lookups find exactly the rows a scan of the lists finds.
    void expectStateMatchesSnapshot()
    {
        // State and snapshot are read one after the other with no write between them; otherwise
        // the comparison would mean nothing.
        const actions::WindowState state = load();
        const Json snapshot = call("GET", "/bootstrap");
        const Json lists = actions::snapshotLists(state);
        // Works on its own copy of the rows, so the snapshot stays whole for the comparisons
        // further down. Erasing a column that a row lacks does nothing.
        auto without = [](Json rows, std::initializer_list<const char*> columns) {
            for (Json& row : rows)
                for (const char* column : columns)
                    row.erase(column);
            return rows;
        };
        // Compared as text and unsorted, so the order of the rows, the order of the columns and
        // the form of the numbers must agree as well.
        for (const char* key : {"classes", "subjects"})
            EXPECT_EQ(lists[key].dump(), snapshot[key].dump()) << key;
        // Grades and term records have no order of their own (the pages look
        // rows up by class, period, pupil and subject), and the window lists
        // pupils in French order where GET /bootstrap keeps the bytes' order
        // (that order is checked on its own): compared in the order of ids.
        auto byId = [](Json rows) {
            std::sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) { return a["id"] < b["id"]; });
            return rows;
        };
        EXPECT_EQ(byId(lists["enrollments"]).dump(), byId(snapshot["enrollments"]).dump());
        EXPECT_EQ(byId(lists["grades"]).dump(), byId(without(snapshot["grades"], {"created_at", "updated_at"})).dump());
        EXPECT_EQ(byId(lists["termRecords"]).dump(), byId(without(snapshot["termRecords"], {"updated_at"})).dump());
        Json students = byId(snapshot["students"]);
        // Checked first because the loop below starts from the snapshot's pupils and would not
        // notice an extra one in the state. A failed ASSERT leaves only this helper, not the test
        // that called it.
        ASSERT_EQ(students.size(), state.students.size());
        for (Json& student : students) {
            // A reference into the pupil, so it must be used before the photo is erased a few
            // lines below.
            const Json& photo = student["photo"];
            const actions::StudentRow* row = state.student(student["id"].get<std::int64_t>());
            ASSERT_NE(row, nullptr);
            // The state carries a flag instead of the picture; null and an empty text both count
            // as no photo.
            EXPECT_EQ(row->hasPhoto, photo.is_string() && !photo.get<std::string>().empty()) << student["id"];
            student.erase("photo");
            student.erase("created_at");
        }
        EXPECT_EQ(byId(lists["students"]).dump(), students.dump());

        const Json merged = actions::stateFromSnapshot(snapshot);
        EXPECT_EQ(state.school, merged["school"]);
        EXPECT_EQ(state.settings, merged["settings"]);
        EXPECT_EQ(state.academicYears, merged["academicYears"]);
        EXPECT_EQ(state.activeYear, merged["activeYear"]);
        // Wrapped in Json so that two JSON values are compared.
        EXPECT_EQ(Json(state.bulletinCount), merged["bulletinCount"]);

        for (const actions::ClassRow& schoolClass : state.classes) {
            // The expected answer is built by a full scan. The lookups return positions in the
            // lists, not ids, and in rising order, since the vectors are compared element by
            // element.
            std::vector<std::uint32_t> enrolled;
            for (std::uint32_t i = 0; i < state.enrollments.size(); ++i)
                if (state.enrollments[i].class_id == schoolClass.id)
                    enrolled.push_back(i);
            EXPECT_EQ(state.enrollmentsOfClass(schoolClass.id), enrolled);
            // generateSchool writes nothing for "Trimestre 3", so there the lookups must return an
            // empty list.
            for (const char* period : {"Trimestre 1", "Trimestre 2", "Trimestre 3"}) {
                std::vector<std::uint32_t> grades, records;
                for (std::uint32_t i = 0; i < state.grades.size(); ++i)
                    if (state.grades[i].class_id == schoolClass.id && state.grades[i].period == period)
                        grades.push_back(i);
                for (std::uint32_t i = 0; i < state.termRecords.size(); ++i)
                    if (state.termRecords[i].class_id == schoolClass.id && state.termRecords[i].period == period)
                        records.push_back(i);
                EXPECT_EQ(state.gradesOf(schoolClass.id, period), grades) << schoolClass.name << period;
                EXPECT_EQ(state.termRecordsOf(schoolClass.id, period), records) << schoolClass.name << period;
            }
        }
        // Compares addresses: the lookup has to return the element of the list itself, not a copy.
        for (const actions::StudentRow& student : state.students)
            EXPECT_EQ(state.student(student.id), &student);
        EXPECT_EQ(state.student(999999), nullptr);
    }
};

TEST_F(WindowStateTest, HoldsTheSnapshotOfTheDemonstrationData)
{
    kerovane::store::seedDemoData(session().openDatabase());
    // Without this guard, empty demonstration data would let the comparisons pass on empty lists.
    ASSERT_FALSE(load().enrollments.empty());
    expectStateMatchesSnapshot();
}

TEST_F(WindowStateTest, HoldsTheSnapshotOfAGeneratedSchool)
{
    generateSchool();
    const actions::WindowState state = load();
    // Three inserts for the first pupil, one of them a replacement, leave two cards; the fourth
    // was deleted.
    EXPECT_EQ(state.bulletinCount, 2);
    // The class of the other year would make four.
    ASSERT_EQ(state.classes.size(), 3u);
    // Three classes of five pupils, plus the one without a class.
    ASSERT_EQ(state.students.size(), 16u);
    expectStateMatchesSnapshot();
}

TEST_F(WindowStateTest, FreshFileGivesTheDefaultsAndEmptyLists)
{
    // Nothing has been written, so this covers empty lists and the values a new file starts with.
    expectStateMatchesSnapshot();
    const actions::WindowState defaults = actions::defaultWindowState();
    EXPECT_TRUE(defaults.students.empty());
    EXPECT_EQ(defaults.settings, actions::defaultState()["settings"]);
    EXPECT_FALSE(actions::isYearClosed(defaults));
}

// The window keys a drawn photo by (pupil, version): the version must move
// with the photo and only with it, and the photo is read by id.
TEST_F(WindowStateTest, PhotoVersionMovesOnlyWhenThePhotoChanges)
{
    const Ids ids = addClassWithStudents();
    const std::string path = numbered("/students/", ids.firstStudent);
    // Returns a copy of the row on purpose: load() gives a temporary state that ends with the
    // statement, and a pointer into it would not outlive it.
    auto student = [&](const actions::WindowState& state) { return *state.student(ids.firstStudent); };
    const actions::StudentRow before = student(load());
    EXPECT_FALSE(before.hasPhoto);
    EXPECT_EQ(call("GET", path + "/photo"), (Json{{"id", ids.firstStudent}, {"photo", ""}}));

    Json body{{"first_name", "Aina"}, {"last_name", "Rabe"}, {"photo", "data:image/png;base64,AAAA"}};
    call("PUT", path, body);
    const actions::StudentRow withPhoto = student(load());
    EXPECT_TRUE(withPhoto.hasPhoto);
    EXPECT_NE(withPhoto.photoVersion, before.photoVersion);
    EXPECT_EQ(call("GET", path + "/photo")["photo"], "data:image/png;base64,AAAA");

    // Only the name changes while the same photo is sent again, so a version that moved on each
    // save would fail here.
    body["first_name"] = "Aina Soa";
    call("PUT", path, body);
    EXPECT_EQ(student(load()).photoVersion, withPhoto.photoVersion);

    body["photo"] = "data:image/png;base64,BBBB";
    call("PUT", path, body);
    EXPECT_NE(student(load()).photoVersion, withPhoto.photoVersion);

    // An empty text removes the photo.
    body["photo"] = "";
    call("PUT", path, body);
    EXPECT_FALSE(student(load()).hasPhoto);

    // An unknown pupil gives JSON null, whereas a pupil without photo gives an object with an
    // empty text.
    EXPECT_EQ(call("GET", "/students/424242/photo"), Json());
}

// A restore rewrites every pupil: each comes back with a version and the
// right photo flag.
TEST_F(WindowStateTest, RestoredStudentsKeepTheirPhotoFlags)
{
    generateSchool();
    const Json backup = call("GET", "/backup/export");
    call("POST", "/backup/import", backup);
    expectStateMatchesSnapshot();
    // One version row per pupil: a restore must neither leave rows behind from before nor miss a
    // pupil.
    EXPECT_EQ(count("student_photo_versions"), count("students"));
}

}  // namespace

namespace {

// A file of an early version whose pupils have only their names: the state
// still loads, the missing columns empty.
TEST(WindowStateOfAnOldFile, StudentsWithoutTheLaterColumnsLoad)
{
    // Declared first, so it is destroyed last, after the session that uses the file inside it.
    kerovane::test::TempDir dir;
    const auto file = dir / "bulletin_scolaire.sqlite";
    {
        // The inner block closes this connection before the session opens the same file.
        kerovane::db::Database old(file, kerovane::db::Database::OpenMode::CreateIfMissing);
        old.execute("CREATE TABLE students (id INTEGER PRIMARY KEY AUTOINCREMENT, matricule TEXT UNIQUE, first_name "
                    "TEXT NOT NULL, last_name TEXT NOT NULL)");
        old.execute("INSERT INTO students (first_name, last_name) VALUES ('Ana', 'RABE')");
    }
    kerovane::store::Session session(file);
    const actions::WindowState state = actions::loadWindowState(session.openDatabase());
    // An ASSERT, because the lines below index the first pupil.
    ASSERT_EQ(state.students.size(), 1u);
    EXPECT_EQ(state.students[0].last_name, "RABE");
    EXPECT_EQ(state.students[0].gender, "");
    EXPECT_FALSE(state.students[0].hasPhoto);
}

}  // namespace

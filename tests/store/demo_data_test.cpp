/*
 * Checks the sample school that seedDemoData writes: a class with its subjects, pupils,
 * enrollments, marks and grades in the active school year. The fixture gives each test a database
 * whose schema and active year are already in place, and the results are read back with plain SQL.
 * What a call does depends on what is stored: an empty year is filled, a repeat in the same year
 * is skipped, and a new active year stops partway because pupil numbers are unique across years.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/decimal_rounding.h"
#include "common/text.h"
#include "store/demo_data.h"
#include "support/failure_message.h"
#include "support/store_fixture.h"

using kerovane::Json;
using kerovane::store::seedDemoData;
using kerovane::test::messageOf;

namespace {

class DemoDataTest : public kerovane::test::StoreTest {
protected:
    // The table name is joined into the text because an SQL parameter can only stand for a value.
    // COUNT(*) gives one row even for an empty table, so [0] is valid.
    int count(const std::string& table) { return rows("SELECT COUNT(*) AS n FROM " + table)[0]["n"].get<int>(); }
};

TEST_F(DemoDataTest, FillsTheActiveYearOpenOrClosed)
{
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed year" : "open year");
        // The second pass reuses the database of the first. Both tables must be emptied, since
        // matricules 001 to 004 are unique and the counts below expect a single sample.
        if (closed) {
            db().execute("DELETE FROM classes");
            db().execute("DELETE FROM students");
            db().execute("UPDATE academic_years SET is_closed=1");
        }
        EXPECT_EQ(seedDemoData(db()), (Json{{"ok", true}}));

        const Json klass = firstRow("SELECT * FROM classes");
        EXPECT_EQ(count("classes"), 1);
        EXPECT_EQ(klass["name"], "TERMINALE");
        EXPECT_EQ(klass["cycle"], "CYCLE PRIMAIRE");
        EXPECT_EQ(klass["school_year"], "2025-2026");
        EXPECT_EQ(klass["sort_order"], 1);
        EXPECT_EQ(klass["level"], "");

        // Comparing the dumped text also fixes the column order and the number types: a
        // coefficient must read 3.0, not 3.
        EXPECT_EQ(rows("SELECT name, coefficient, sort_order, teacher, code FROM subjects WHERE class_id=? "
                       "ORDER BY id",
                       Json::array({klass["id"]}))
                      .dump(),
                  R"([{"name":"FRANCAIS","coefficient":3.0,"sort_order":1,"teacher":"","code":""},)"
                  R"({"name":"MATHEMATIQUE","coefficient":3.0,"sort_order":2,"teacher":"","code":""},)"
                  R"({"name":"MALAGASY","coefficient":3.0,"sort_order":3,"teacher":"","code":""},)"
                  R"({"name":"PHYSIQUES","coefficient":2.0,"sort_order":4,"teacher":"","code":""},)"
                  R"({"name":"SVT","coefficient":3.0,"sort_order":5,"teacher":"","code":""},)"
                  R"({"name":"H.G","coefficient":3.0,"sort_order":6,"teacher":"","code":""},)"
                  R"({"name":"ANGLAIS","coefficient":2.0,"sort_order":7,"teacher":"","code":""},)"
                  R"({"name":"E.P.S","coefficient":1.0,"sort_order":8,"teacher":"","code":""}])");

        const Json students =
            rows("SELECT s.*, e.school_year AS enrolled_in FROM students s JOIN enrollments e ON e.student_id=s.id "
                 "WHERE e.class_id=? ORDER BY s.id",
                 Json::array({klass["id"]}));
        // An assertion, not an expectation, because the loop below indexes four rows.
        ASSERT_EQ(students.size(), 4u);
        const char* matricules[] = {"001", "002", "003", "004"};
        const char* genders[] = {"M", "F", "M", "F"};
        for (size_t i = 0; i < 4; ++i) {
            const Json& student = students[i];
            SCOPED_TRACE(matricules[i]);
            EXPECT_EQ(student["matricule"], matricules[i]);
            EXPECT_EQ(student["gender"], genders[i]);
            EXPECT_EQ(student["guardian"], "Parent / Tuteur");
            EXPECT_EQ(student["phone"], "+261");
            EXPECT_EQ(student["enrolled_in"], "2025-2026");
            const std::string lastName = student["last_name"];
            EXPECT_FALSE(lastName.empty());
            // A name that upper-casing leaves unchanged is already in capitals.
            EXPECT_EQ(kerovane::upperCase(lastName), lastName);
            EXPECT_FALSE(student["first_name"].get<std::string>().empty());
            for (const char* column : {"birth_date", "birth_place", "address", "photo"})
                EXPECT_EQ(student[column], "") << column;
        }
        // The first two pupils share a family name, so sorting or searching by name alone cannot
        // tell them apart.
        EXPECT_EQ(students[0]["last_name"], students[1]["last_name"]);
        EXPECT_EQ(count("enrollments"), 4);
        // Each pupil has a mark in each test and the exam of the first term,
        // and each subject's grade is their weighted mean.
        EXPECT_EQ(count("marks"), 4 * 8 * 3);
        EXPECT_EQ(count("grades"), 4 * 8);
        // Counts are never negative, so a sum of zero means that both tables are empty.
        EXPECT_EQ(count("term_records") + count("bulletin_bank"), 0);
        // One row per mark of the first pupil in the first subject, in the order DS 1, DS 2, exam.
        // The grade is the same on the three rows.
        const Json cell = rows("SELECT a.title, m.mark, g.grade FROM marks m JOIN assessments a ON a.id = "
                               "m.assessment_id JOIN grades g ON g.student_id = m.student_id AND g.subject_id = "
                               "m.subject_id AND g.period = m.period WHERE m.student_id = (SELECT MIN(id) FROM "
                               "students) AND m.subject_id = (SELECT MIN(id) FROM subjects) ORDER BY a.sort_order");
        ASSERT_EQ(cell.size(), 3u);
        const double ds1 = cell[0]["mark"], ds2 = cell[1]["mark"], exam = cell[2]["mark"];
        // With equal marks, any weighting would give the same mean and the next check would prove
        // nothing.
        EXPECT_TRUE(ds1 != ds2 && ds2 != exam && ds1 != exam) << cell.dump();
        // The exam counts twice, so the divisor is 1 + 1 + 2. Marks of 10, 12 and 14 would give
        // (10 + 12 + 28) / 4 = 12.5, where a plain mean gives 12.
        EXPECT_DOUBLE_EQ(cell[0]["grade"].get<double>(), kerovane::roundDecimals((ds1 + ds2 + 2 * exam) / 4, 2));
    }
}

TEST_F(DemoDataTest, ASecondCallInTheSameYearIsSkipped)
{
    seedDemoData(db());
    // Whole rows are kept, ids included, so deleting and writing the same sample again would show
    // too.
    const Json before = Json::array({rows("SELECT * FROM classes"), rows("SELECT * FROM subjects"),
                                     rows("SELECT * FROM students"), rows("SELECT * FROM enrollments")});
    EXPECT_EQ(seedDemoData(db()), (Json{{"ok", true}, {"skipped", true}}));
    EXPECT_EQ(Json::array({rows("SELECT * FROM classes"), rows("SELECT * FROM subjects"),
                           rows("SELECT * FROM students"), rows("SELECT * FROM enrollments")}),
              before);
}

TEST_F(DemoDataTest, ANewYearFailsOnStudent001AfterTheClassAndSubjectsAreIn)
{
    seedDemoData(db());
    // The old year steps down first, so that the new one is the only active year.
    db().execute("UPDATE academic_years SET is_active=0");
    db().execute("INSERT INTO academic_years (name, is_active) VALUES ('2026-2027', 1)");

    // The second sample collides with pupil 001.
    EXPECT_EQ(messageOf([&] { seedDemoData(db()); }),
              "error returned from database: (code: 2067) UNIQUE constraint failed: students.matricule");
    const Json klass = firstRow("SELECT id, name FROM classes WHERE school_year='2026-2027'");
    // The class must be there before its fields are read.
    ASSERT_FALSE(klass.is_null());
    EXPECT_EQ(klass["name"], "TERMINALE");
    EXPECT_EQ(rows("SELECT id FROM subjects WHERE class_id=?", Json::array({klass["id"]})).size(), 8u);
    // The failure comes at the first pupil, before any enrollment of the new year, while the class
    // and its eight subjects stay stored.
    EXPECT_EQ(rows("SELECT id FROM enrollments WHERE school_year='2026-2027'").size(), 0u);
    EXPECT_EQ(count("students"), 4);
}

}  // namespace

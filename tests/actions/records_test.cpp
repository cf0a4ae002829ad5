/*
 * Drives the class, subject, pupil, enrolment, grade and term-record requests through the router
 * and checks the reply, the stored rows or the error text. Several tests run a table of cases in
 * which a text, a number, null or a missing member goes in and the converted value must come out.
 * Cases share the database of their test, so a later case may write over the row of an earlier
 * one. Ids such as 1 and 2 in paths count on rows being created in the order written.
 */
#include <gtest/gtest.h>

#include "common/build_config.h"
#include "support/router_fixture.h"

using kerovane::Json;

namespace {

class RecordsTest : public kerovane::test::RouterTest {
protected:
    // The body with `name` set to `value`, or without `name` when value is
    // "absent".
    static Json with(Json body, const std::string& name, const Json& value)
    {
        // A name the body already has is left in place when the value is "absent"; a caller that
        // needs it gone must erase it first.
        if (value != "absent")
            body[name] = value;
        return body;
    }
};

TEST_F(RecordsTest, ClassValuesAreDefaultedAndOrderIsALeadingInteger)
{
    struct Case {
        Json cycle, order;
        const char* storedCycle;
        long long storedOrder;
    };
    // An empty, null or missing cycle becomes "CYCLE SECONDAIRE". The order takes the whole number
    // a text starts with, after blanks, and drops the rest: "2.8" gives 2, " 7 élèves" gives 7,
    // and "abc", with no number to read, gives 0.
    const Case cases[] = {
        {"", "", "CYCLE SECONDAIRE", 0},
        {"absent", "absent", "CYCLE SECONDAIRE", 0},
        {nullptr, "abc", "CYCLE SECONDAIRE", 0},
        {"CYCLE PRIMAIRE", "2.8", "CYCLE PRIMAIRE", 2},
        {"C", 2.8, "C", 2},
        {"C", " 7 élèves", "C", 7},
        {"C", "-3", "C", -3},
        {"C", 0, "C", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cycle.dump() + " " + c.order.dump());
        const Json body = with(with(Json{{"name", "6e"}}, "cycle", c.cycle), "sort_order", c.order);
        const Json created = call("POST", "/classes", body);
        EXPECT_EQ(created["cycle"], c.storedCycle);
        EXPECT_EQ(created["sort_order"], c.storedOrder);
        EXPECT_EQ(created["school_year"], "2025-2026");
        const Json updated = call("PUT", "/classes/" + created["id"].dump(), body);
        EXPECT_EQ(updated, created);  // the update stores the same values
    }
}

TEST_F(RecordsTest, ClassUpdateKeepsItsYearAndUnknownIdGivesNull)
{
    const Json created = call("POST", "/classes", {{"name", "6e"}});
    call("POST", "/academic-years", {{"name", "2026-2027"}});
    // The database starts with one year, so the year just added has id 2.
    call("POST", "/academic-years/2/activate");
    const Json updated =
        call("PUT", "/classes/" + created["id"].dump(), {{"name", "5e"}, {"school_year", "2026-2027"}});
    EXPECT_EQ(updated["name"], "5e");
    // Both the body and the active year now say 2026-2027, yet the class stays in the year it was
    // created in.
    EXPECT_EQ(updated["school_year"], "2025-2026");
    // An unknown id is an error for neither request: the update replies null, the delete replies
    // ok.
    EXPECT_TRUE(call("PUT", "/classes/999", {{"name", "x"}}).is_null());
    EXPECT_EQ(call("DELETE", "/classes/999"), (Json{{"ok", true}}));
}

TEST_F(RecordsTest, SubjectCoefficientAndOrderConversions)
{
    const Json classId = call("POST", "/classes", {{"name", "6e"}})["id"];
    struct Case {
        Json coefficient, order;
        Json storedCoefficient, storedOrder;
    };
    // An absent coefficient means 1.0 but an empty or null one 0.0; a text that is no number, such
    // as "abc", falls back to 1.0. For the order, a text with no leading number gives null, unlike
    // a class, where it gives 0; " 4e" gives 4.
    const Case cases[] = {
        {"", "", 0.0, 0},   {"absent", "absent", 1.0, 0},  {"1,5", "abc", 1.0, nullptr}, {"1.5", "2.8", 1.5, 2},
        {" 2 ", 3, 2.0, 3}, {nullptr, "x1", 0.0, nullptr}, {"abc", " 4e", 1.0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coefficient.dump() + " " + c.order.dump());
        const Json body = with(with(Json{{"class_id", classId}, {"name", "Maths"}}, "coefficient", c.coefficient),
                               "sort_order", c.order);
        const Json created = call("POST", "/subjects", body);
        EXPECT_EQ(created["coefficient"], c.storedCoefficient);
        EXPECT_EQ(created["sort_order"], c.storedOrder);
        EXPECT_EQ(created["teacher"], "");
        // Sending the same body as an update must give back the same record, so both requests have
        // to convert alike.
        EXPECT_EQ(call("PUT", "/subjects/" + created["id"].dump(), body), created);
    }
}

TEST_F(RecordsTest, SubjectUpdateNeverMovesItToAnotherClass)
{
    const Json first = call("POST", "/classes", {{"name", "6e"}})["id"];
    const Json second = call("POST", "/classes", {{"name", "5e"}})["id"];
    const Json subject = call("POST", "/subjects", {{"class_id", first}, {"name", "Maths"}, {"teacher", "M. Be"}});
    const Json updated =
        call("PUT", "/subjects/" + subject["id"].dump(), {{"class_id", second}, {"name", "Mathématiques"}});
    EXPECT_EQ(updated["class_id"], first);
    EXPECT_EQ(updated["name"], "Mathématiques");
    // The body has no teacher, so "M. Be" is emptied rather than kept.
    EXPECT_EQ(updated["teacher"], "");

    EXPECT_EQ(failure("POST", "/subjects", {{"name", "Maths"}}),
              "error returned from database: (code: 1299) NOT NULL constraint failed: subjects.class_id");
    EXPECT_EQ(failure("POST", "/subjects", {{"class_id", 999}, {"name", "x"}}),
              "error returned from database: (code: 787) FOREIGN KEY constraint failed");
}

TEST_F(RecordsTest, StudentMatriculeAndNames)
{
    // An empty matricule is stored as null, not as "": SQLite lets many nulls stand in a UNIQUE
    // column, but a second "" would be refused.
    EXPECT_TRUE(
        call("POST", "/students", {{"first_name", "A"}, {"last_name", "B"}, {"matricule", ""}})["matricule"].is_null());
    EXPECT_TRUE(call("POST", "/students", {{"first_name", "C"}, {"last_name", "D"}})["matricule"].is_null());
    EXPECT_EQ(call("POST", "/students", {{"first_name", "E"}, {"last_name", "F"}, {"matricule", "M-1"}})["matricule"],
              "M-1");
    EXPECT_EQ(failure("POST", "/students", {{"first_name", "G"}, {"last_name", "H"}, {"matricule", "M-1"}}),
              "error returned from database: (code: 2067) UNIQUE constraint failed: students.matricule");

    // An update writes every column: what the body lacks is emptied.
    const Json updated =
        call("PUT", "/students/1", {{"first_name", "Aina"}, {"last_name", "RABE"}, {"photo", ""}, {"gender", "F"}});
    EXPECT_EQ(updated["first_name"], "Aina");
    EXPECT_TRUE(updated["matricule"].is_null());
    EXPECT_EQ(updated["birth_place"], "");
    EXPECT_EQ(updated["gender"], "F");
    EXPECT_TRUE(call("PUT", "/students/999", {{"first_name", "I"}, {"last_name", "J"}}).is_null());
}

// A name that shows as nothing leaves every list and drop-down naming the
// record looking empty: white space alone is no more a name than nothing.
TEST_F(RecordsTest, ANameOfWhiteSpaceOnlyIsRefusedLikeAMissingOne)
{
    const Json classId = call("POST", "/classes", {{"name", "6e"}})["id"];
    const Json studentId = call("POST", "/students", {{"first_name", "Aina"}, {"last_name", "RABE"}})["id"];
    const Json subjectId = call("POST", "/subjects", {{"class_id", classId}, {"name", "Maths"}})["id"];
    const std::string classPath = "/classes/" + classId.dump();
    const std::string studentPath = "/students/" + studentId.dump();
    const std::string subjectPath = "/subjects/" + subjectId.dump();
    // Both names are filled in, so blanking one leaves the other valid and the refusal can concern
    // just the one under test.
    const Json pupil = {{"first_name", "Bako"}, {"last_name", "RAKOTO"}};
    const struct {
        const char* method;
        std::string path;
        Json body;  // the name goes into `key`
        const char* key;
        const char* refusal;
    } routes[] = {
        {"POST", "/classes", Json::object(), "name", "Le nom de la classe est obligatoire."},
        {"PUT", classPath, Json::object(), "name", "Le nom de la classe est obligatoire."},
        {"POST", "/subjects", {{"class_id", classId}}, "name", "Le nom de la matière est obligatoire."},
        {"PUT", subjectPath, Json::object(), "name", "Le nom de la matière est obligatoire."},
        {"POST", "/students", pupil, "last_name", "Le nom de l’élève est obligatoire."},
        {"PUT", studentPath, pupil, "last_name", "Le nom de l’élève est obligatoire."},
        {"POST", "/students", pupil, "first_name", "Le prénom de l’élève est obligatoire."},
        {"PUT", studentPath, pupil, "first_name", "Le prénom de l’élève est obligatoire."},
        {"POST", "/academic-years", Json::object(), "name", "Nom de l’année scolaire requis."},
    };
    // Unicode blanks are here too: no-break space U+00A0, narrow no-break space U+202F and
    // ideographic space U+3000. A check that knew ASCII white space alone would let them through
    // as names.
    const Json blanks[] = {"absent", nullptr, "", "   ", "\t", "\u00a0", " \u00a0\t\u202f\u3000 ", "\r\n"};
    auto named = [](Json body, const char* key, const Json& name) {
        // `pupil` already has both names: without the erase, the "absent" case would send the old
        // name and be accepted.
        body.erase(key);
        return with(body, key, name);
    };
    // The names of four tables in one text, so that comparing it before and after catches an
    // added, a lost or a changed name. In SQLite `||` gives null if one part is null, and
    // group_concat over an empty table is null, so each table needs a row for the comparison to
    // mean something.
    const std::string everyName =
        "SELECT (SELECT group_concat(name) FROM classes) || '|' || (SELECT group_concat(name) "
        "FROM subjects) || '|' || (SELECT group_concat(last_name || ' ' || first_name) FROM "
        "students) || '|' || (SELECT group_concat(name) FROM academic_years) AS names";
    const Json before = rows(everyName);
    for (const auto& route : routes) {
        for (const Json& blank : blanks) {
            SCOPED_TRACE(std::string(route.method) + " " + route.path + " " + route.key + " = " + blank.dump());
            EXPECT_EQ(failure(route.method, route.path, named(route.body, route.key, blank)), route.refusal);
        }
    }
    EXPECT_EQ(rows(everyName), before);

    // A name with something in it still goes through, its blanks kept.
    for (const auto& route : routes) {
        SCOPED_TRACE(std::string(route.method) + " " + route.path + " " + route.key);
        const Json stored = call(route.method, route.path, named(route.body, route.key, " 6e\u00a0B "));
        if (route.path != "/academic-years") {
            EXPECT_EQ(stored[route.key], " 6e\u00a0B ");
        }
    }
}

TEST_F(RecordsTest, CreatingAStudentEnrolsItOnlyWithAClass)
{
    const Json classId = call("POST", "/classes", {{"name", "6e"}})["id"];
    call("POST", "/students", {{"first_name", "A"}, {"last_name", "B"}, {"class_id", classId}});
    call("POST", "/students", {{"first_name", "C"}, {"last_name", "D"}, {"class_id", ""}});
    EXPECT_EQ(rows("SELECT student_id, class_id, school_year FROM enrollments"),
              Json::parse(R"([{"student_id":1,"class_id":1,"school_year":"2025-2026"}])"));

    // The enrolment fails on the unknown class; the pupil stays.
    EXPECT_EQ(failure("POST", "/students", {{"first_name", "E"}, {"last_name", "F"}, {"class_id", 999}}),
              "error returned from database: (code: 787) FOREIGN KEY constraint failed");
    // A, C and E are stored, and the one enrolment is A's: creating the pupil and enrolling it are
    // not undone together.
    EXPECT_EQ(count("students"), 3);
    EXPECT_EQ(count("enrollments"), 1);
}

TEST_F(RecordsTest, EnrolmentIsIdempotentAndSkipsMissingIds)
{
    const Ids ids = addClassWithStudents();  // both pupils enrolled already
    // The pupil's id is sent as text and still finds the existing enrolment.
    const Json body = {{"student_id", std::to_string(ids.firstStudent)}, {"class_id", ids.classId}};
    EXPECT_EQ(call("POST", "/enrollments", body), (Json{{"ok", true}}));
    EXPECT_EQ(call("POST", "/enrollments", {{"class_id", ids.classId}}), (Json{{"ok", true}}));
    EXPECT_EQ(count("enrollments"), 2);
    // A missing id is skipped, but an id that is given and unknown reaches the store and fails
    // there.
    EXPECT_EQ(failure("POST", "/enrollments", {{"student_id", 999}, {"class_id", ids.classId}}),
              "error returned from database: (code: 787) FOREIGN KEY constraint failed");

    // Deleting an enrolment keeps the grades; enrolling again brings them back.
    call("POST", "/grades/bulk",
         {{"items",
           {{{"student_id", ids.firstStudent},
             {"class_id", ids.classId},
             {"subject_id", ids.subject},
             {"grade", 15}}}}});
    call("DELETE", "/enrollments/1");
    EXPECT_EQ(count("enrollments"), 1);
    EXPECT_EQ(count("grades"), 1);
}

TEST_F(RecordsTest, DeletionsCascadeAcrossYearsButKeepTheBank)
{
    const Ids ids = addClassWithStudents();
    // In these bodies the outer braces after "items" make a list and the next an object made of
    // pairs; with one level fewer, `items` would be an object and be refused.
    call("POST", "/term-records/bulk",
         {{"items", {{{"student_id", ids.firstStudent}, {"class_id", ids.classId}, {"period", "Trimestre 1"}}}}});
    call("POST", "/grades/bulk",
         {{"items",
           {{{"student_id", ids.firstStudent},
             {"class_id", ids.classId},
             {"subject_id", ids.subject},
             {"grade", 15}}}}});
    // This row names the same pupil and class, so it would vanish with them if the bank followed
    // the cascade.
    db().execute("INSERT INTO bulletin_bank (student_id, class_id, period, student_name, class_name, pdf_data) "
                 "VALUES (?, ?, 'Trimestre 1', 'Rabe Aina', '6e A', 'data:application/pdf;base64,')",
                 Json::array({ids.firstStudent, ids.classId}));
    // The pupil's records belong to a year that is now closed and inactive.
    call("POST", "/academic-years", {{"name", "2026-2027"}});
    call("POST", "/academic-years/1/close", {{"code", kerovane::build::kInitialClosureCode}});
    call("POST", "/academic-years/2/activate");

    EXPECT_EQ(call("DELETE", "/students/" + std::to_string(ids.firstStudent)), (Json{{"ok", true}}));
    EXPECT_EQ(count("grades"), 0);
    EXPECT_EQ(count("term_records"), 0);
    EXPECT_EQ(count("enrollments"), 1);
    EXPECT_EQ(count("bulletin_bank"), 1);

    // Deleting the class takes its subject and the second pupil's enrolment with it; the bank row
    // now names a pupil and a class that are both gone.
    call("DELETE", "/classes/" + std::to_string(ids.classId));
    EXPECT_EQ(count("subjects"), 0);
    EXPECT_EQ(count("enrollments"), 0);
    EXPECT_EQ(count("bulletin_bank"), 1);
}

TEST_F(RecordsTest, GradeConversions)
{
    const Ids ids = addClassWithStudents();
    struct Case {
        Json grade;
        Json stored;
    };
    // A grade of 0 must stay apart from no grade: 0 and "0" give 0.0, while empty, null, absent
    // and unreadable texts give null. Blanks around a number are dropped, a decimal comma is not
    // read, and 25 and "-2" are stored as sent.
    const Case cases[] = {
        {"", nullptr},     {"absent", nullptr}, {nullptr, nullptr}, {"0", 0.0}, {0, 0.0},
        {"12,5", nullptr}, {" 14.25 ", 14.25},  {"abc", nullptr},   {25, 25.0}, {"-2", -2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grade.dump());
        // Each case writes over an earlier grade of the same pupil and subject.
        const Json base = {{"student_id", ids.firstStudent}, {"class_id", ids.classId}, {"subject_id", ids.subject}};
        // The 10 stored first makes the null cases tell something: the later save must clear the
        // old grade, not leave it.
        call("POST", "/grades/bulk", {{"items", {with(base, "grade", 10)}}});
        const Json result =
            call("POST", "/grades/bulk", {{"items", {with(with(base, "grade", c.grade), "observation", "Vu")}}});
        EXPECT_EQ(result, (Json{{"ok", true}, {"saved", 1}}));
        const Json row = firstRow("SELECT grade, observation, period FROM grades");
        EXPECT_EQ(row["grade"], c.stored);
        EXPECT_EQ(row["observation"], "Vu");
        EXPECT_EQ(row["period"], "Trimestre 1");
    }
    // Ten cases of two saves each end in one row, so a save updates the row of the same pupil,
    // class, subject and period.
    EXPECT_EQ(count("grades"), 1);
}

TEST_F(RecordsTest, SavingAGradeAgainKeepsItsCreationStamp)
{
    const Ids ids = addClassWithStudents();
    const Json item = {{"student_id", ids.firstStudent},
                       {"class_id", ids.classId},
                       {"subject_id", ids.subject},
                       {"period", "Trimestre 2"},
                       {"grade", 11}};
    call("POST", "/grades/bulk", {{"items", {item}}});
    // Both stamps are set far back because the two saves may fall within the same second, when a
    // fresh updated_at could equal the old one.
    db().execute("UPDATE grades SET created_at = '2000-01-01 00:00:00', updated_at = '2000-01-01 00:00:00'");
    call("POST", "/grades/bulk", {{"items", {with(item, "grade", 13)}}});
    const Json row = firstRow("SELECT * FROM grades");
    EXPECT_EQ(count("grades"), 1);
    EXPECT_EQ(row["grade"], 13.0);
    EXPECT_EQ(row["observation"], "");
    // A save that deleted the row and inserted it anew would lose this stamp.
    EXPECT_EQ(row["created_at"], "2000-01-01 00:00:00");
    EXPECT_NE(row["updated_at"], "2000-01-01 00:00:00");
}

TEST_F(RecordsTest, TermRecordCountsAreWholeAndNeverNegative)
{
    const Ids ids = addClassWithStudents();
    struct Case {
        Json absences;
        long long stored;
    };
    // A text gives the whole number it starts with, "4.7" giving 4 and " 2 jours" giving 2; one
    // without a number gives 0, and "-3" is raised to 0.
    const Case cases[] = {{"-3", 0}, {"4.7", 4}, {4.7, 4}, {"", 0}, {"absent", 0}, {"abc", 0}, {" 2 jours", 2}, {7, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.absences.dump());
        const Json base = {{"student_id", ids.firstStudent},
                           {"class_id", ids.classId},
                           {"period", "Annuel"},
                           {"conduct", "Bonne"}};
        call("POST", "/term-records/bulk",
             {{"items", {with(with(base, "absences", c.absences), "delays", c.absences)}}});
        const Json row = firstRow("SELECT absences, delays, conduct, general_appreciation FROM term_records");
        EXPECT_EQ(row["absences"], c.stored);
        EXPECT_EQ(row["delays"], c.stored);
        EXPECT_EQ(row["conduct"], "Bonne");
        EXPECT_EQ(row["general_appreciation"], "");
    }
    // The eight cases share pupil, class and period, and so one row.
    EXPECT_EQ(count("term_records"), 1);
    // Unlike a grade, a term record has no default period: leaving it out fails.
    EXPECT_EQ(failure("POST", "/term-records/bulk",
                      {{"items", {{{"student_id", ids.firstStudent}, {"class_id", ids.classId}}}}}),
              "error returned from database: (code: 1299) NOT NULL constraint failed: term_records.period");
}

TEST_F(RecordsTest, BulkSaveCountsTheItemsSent)
{
    const Ids ids = addClassWithStudents();
    EXPECT_EQ(call("POST", "/grades/bulk", {{"items", Json::array()}}), (Json{{"ok", true}, {"saved", 0}}));
    EXPECT_EQ(count("grades"), 0);
    // An item without a grade still makes a row.
    const Json item = {{"student_id", ids.firstStudent}, {"class_id", ids.classId}, {"subject_id", ids.subject}};
    // The same item twice is one row but two items saved.
    EXPECT_EQ(call("POST", "/grades/bulk", {{"items", {item, item}}}), (Json{{"ok", true}, {"saved", 2}}));
    EXPECT_EQ(count("grades"), 1);
}

}  // namespace

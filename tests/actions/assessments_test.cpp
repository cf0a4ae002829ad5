// Several marks per subject and term: the year's assessments, the marks, and
// the term grade the store computes from them for every other reader.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "actions/assessments.h"
#include "bulletins/rounding.h"
#include "store/backup.h"
#include "store/schema.h"
#include "support/router_fixture.h"

using kerovane::Json;

namespace {

// The mean divides by the weights of the marks that count, not by the sum of all weights, then
// rounds to two decimals. With no numeric mark there is no grade at all, which differs from a
// grade of 0.
TEST(WeightedTermGrade, IsTheWeightedMeanOfTheMarksThatAreNumbers)
{
    // Each pair is a mark as it arrives, in JSON, and the weight of its assessment. An empty grade
    // means that none is expected.
    struct Case {
        const char* name;
        std::vector<std::pair<Json, double>> marks;
        std::optional<double> grade;
    };
    // Weights 1, 1, 2 give (10 + 14 + 30) / 4 = 13.5. A missing mark takes its weight out too: (10
    // + 32) / 3 = 14, where dividing by 4 would give 10.5. The exact half is 45.5 / 4 = 11.375,
    // rounded to 11.38, while 12.124 and 12.125 average 12.1245, which stays at 12.12.
    const Case cases[] = {
        {"weights 1, 1, 2", {{10, 1}, {14, 1}, {15, 2}}, 13.5},
        {"a mark missing", {{10, 1}, {nullptr, 1}, {16, 2}}, 14},
        {"all missing", {{nullptr, 1}, {nullptr, 1}, {nullptr, 2}}, std::nullopt},
        {"no assessment", {}, std::nullopt},
        {"a mark above the maximum counts as typed", {{25, 1}, {15, 1}}, 20},
        {"text counts for nothing", {{"abs", 1}, {12, 2}}, 12},
        // 11.375 is exact in binary: away from zero, as the card rounds.
        {"an exact half", {{9.5, 1}, {11, 1}, {12.5, 2}}, 11.38},
        {"just below a half", {{12.124, 1}, {12.125, 1}}, 12.12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<double> grade = kerovane::actions::weightedTermGrade(c.marks);
        // Both must agree on having a grade before either is read: an expected grade that is empty
        // must not be dereferenced below. A mismatch ends the whole test, so the cases after it do
        // not run.
        ASSERT_EQ(grade.has_value(), c.grade.has_value());
        if (grade) {
            EXPECT_DOUBLE_EQ(*grade, *c.grade);
            // EXPECT_DOUBLE_EQ lets the last few bits differ; the printed text with two decimals
            // has to be identical as well.
            EXPECT_EQ(kerovane::bulletins::formatNumber(*grade, 2), kerovane::bulletins::formatNumber(*c.grade, 2));
        }
    }
}

// Tests write through the router and read the grade back with SQL, so they check what was stored
// and not only what the response says.
class AssessmentsTest : public kerovane::test::RouterTest {
protected:
    // The active year's assessments by title: a new file's DS 1, DS 2 and
    // Examen.
    long long assessment(const std::string& title)
    {
        // The query does not filter by year. Once a second year has copied the list, a title names
        // two rows, so look up ids before creating a year.
        return firstRow("SELECT id FROM assessments WHERE title = ?", Json::array({title}))["id"];
    }

    // The value is JSON so that a number, a text such as "11", an empty cell and null all reach
    // the route just as a page could send them.
    Json mark(long long student, long long assessmentId, const Json& value, const std::string& period = "Trimestre 1")
    {
        return {{"student_id", student}, {"class_id", ids.classId},       {"subject_id", ids.subject},
                {"period", period},      {"assessment_id", assessmentId}, {"mark", value}};
    }

    Json saveMarks(const Json& items) { return call("POST", "/marks/bulk", {{"items", items}}); }

    Json gradeOf(long long student, const std::string& period = "Trimestre 1")
    {
        const Json row = firstRow("SELECT grade FROM grades WHERE student_id = ? AND subject_id = ? AND period = ?",
                                  Json::array({student, ids.subject, period}));
        // A missing row comes back as text, not as null. A test that expects null therefore also
        // proves that the grade's row is still there, only emptied.
        return row.is_null() ? Json("no row") : row["grade"];
    }

    void SetUp() override
    {
        // The base class goes first: the pupils are added to what it prepares.
        RouterTest::SetUp();
        ids = addClassWithStudents();
    }

    Ids ids{};
};

TEST_F(AssessmentsTest, SavingMarksWritesTheTermGradeInTheSameRequest)
{
    // The mark 11 is sent as text and still counts as a number. Examen weighs 2, the others 1:
    // (9.5 + 11 + 25) / 4 = 11.375, stored as 11.38.
    EXPECT_EQ(saveMarks(Json::array({mark(ids.firstStudent, assessment("DS 1"), 9.5),
                                     mark(ids.firstStudent, assessment("DS 2"), "11"),
                                     mark(ids.firstStudent, assessment("Examen"), 12.5)})),
              (Json{{"ok", true}, {"saved", 3}}));
    EXPECT_EQ(gradeOf(ids.firstStudent), 11.38);

    // A mark typed again changes the grade; an emptied one leaves the mean of
    // the others; the last one emptied takes the grade with it.
    saveMarks(Json::array({mark(ids.firstStudent, assessment("Examen"), "")}));
    // Without Examen its weight is gone too: (9.5 + 11) / 2 = 10.25.
    EXPECT_EQ(gradeOf(ids.firstStudent), 10.25);
    saveMarks(Json::array(
        {mark(ids.firstStudent, assessment("DS 1"), nullptr), mark(ids.firstStudent, assessment("DS 2"), nullptr)}));
    EXPECT_EQ(count("marks"), 0);
    // The row of the grade stays, with an empty grade in it.
    EXPECT_TRUE(gradeOf(ids.firstStudent).is_null());

    // A refused item leaves nothing of the request behind.
    EXPECT_NE(failure("POST", "/marks/bulk",
                      {{"items", Json::array({mark(ids.firstStudent, assessment("DS 1"), 12),
                                              mark(ids.firstStudent, 999999, 12)})}}),
              "(no failure)");
    // The first item was valid by itself, so a count of 0 shows that it was undone together with
    // the item of the unknown pupil.
    EXPECT_EQ(count("marks"), 0);
}

TEST_F(AssessmentsTest, AGradeTypedDirectlyStaysWhereNoMarkWasGiven)
{
    // This grade has no mark behind it, so nothing could compute it again if saving marks were to
    // clear it.
    call("POST", "/grades/bulk",
         {{"items", Json::array({{{"student_id", ids.firstStudent},
                                  {"class_id", ids.classId},
                                  {"subject_id", ids.subject},
                                  {"period", "Trimestre 1"},
                                  {"grade", 14},
                                  {"observation", "Bien"}}})}});
    // The grade page sends its empty cells too: they remove nothing.
    saveMarks(
        Json::array({mark(ids.firstStudent, assessment("DS 1"), ""), mark(ids.secondStudent, assessment("DS 1"), 8)}));
    // The first pupil had no mark for DS 1, so the empty cell removed nothing and 14 stays.
    // Emptying a mark that did exist would have computed the grade again, as in the test above.
    EXPECT_EQ(gradeOf(ids.firstStudent), 14.0);
    EXPECT_EQ(gradeOf(ids.secondStudent), 8.0);
    EXPECT_EQ(firstRow("SELECT observation FROM grades WHERE student_id = ?",
                       Json::array({ids.firstStudent}))["observation"],
              "Bien");
    // Without marks, the card of a class is what it always was.
    const Json set = call("GET", "/bulletins?classId=" + std::to_string(ids.classId) + "&period=Trimestre+2");
    // The key is absent, not empty: the mark saved above belongs to the first term, and this card
    // is for the second.
    EXPECT_FALSE(set["bulletins"][0]["rows"][0].contains("marks"));
}

TEST_F(AssessmentsTest, TheListIsCheckedAndAWeightChangeComputesTheGradesAgain)
{
    // A title made of blanks counts as no title, and a weight of 0 is refused just as text is.
    const struct {
        Json body;
        const char* message;
    } refused[] = {
        {{{"title", "  "}, {"weight", 1}}, "Titre de l’évaluation requis."},
        {{{"title", "DS 1"}, {"weight", 1}}, "Une évaluation « DS 1 » existe déjà pour cette année."},
        {{{"title", "DS 3"}, {"weight", 0}}, "Le poids d’une évaluation doit être un nombre supérieur à 0."},
        {{{"title", "DS 3"}, {"weight", "lourd"}}, "Le poids d’une évaluation doit être un nombre supérieur à 0."},
    };
    for (const auto& c : refused)
        EXPECT_EQ(failure("POST", "/assessments", c.body), c.message) << c.body.dump();

    const long long ds3 = call("POST", "/assessments", {{"title", "DS 3"}, {"weight", 1}})["id"];
    // A new assessment goes to the end of the list. The four titles also show that none of the
    // refused ones was stored.
    EXPECT_EQ(rows("SELECT title FROM assessments ORDER BY sort_order"),
              Json::parse(R"([{"title":"DS 1"},{"title":"DS 2"},{"title":"Examen"},{"title":"DS 3"}])"));
    // Only two of the four ids are sent. Those come first in the order given, and DS 2 and Examen
    // follow in their former order, as the list of the next year shows below.
    call("POST", "/assessments/order", {{"ids", Json::array({ds3, assessment("DS 1")})}});
    EXPECT_EQ(firstRow("SELECT title FROM assessments ORDER BY sort_order")["title"], "DS 3");

    saveMarks(Json::array({mark(ids.firstStudent, assessment("DS 1"), 10), mark(ids.firstStudent, ds3, 16)}));
    EXPECT_EQ(gradeOf(ids.firstStudent), 13.0);
    call("PUT", "/assessments/" + std::to_string(ds3), {{"weight", 3}});
    // With equal weights the grade was (10 + 16) / 2 = 13. With DS 3 at 3 it is (10 + 48) / 4 =
    // 14.5, and no mark was saved again to get there.
    EXPECT_EQ(gradeOf(ids.firstStudent), 14.5);
    EXPECT_EQ(failure("PUT", "/assessments/" + std::to_string(ds3), {{"title", "Examen"}}),
              "Une évaluation « Examen » existe déjà pour cette année.");

    // The next year starts with this year's list, in its order.
    call("POST", "/academic-years", {{"name", "2031-2032"}});
    // The join on the year's name is needed, since both years now hold the same titles. DS 3
    // arrives with its changed weight of 3.
    EXPECT_EQ(rows("SELECT a.title, a.weight FROM assessments a JOIN academic_years y ON y.id = a.year_id "
                   "WHERE y.name = '2031-2032' ORDER BY a.sort_order"),
              Json::parse(R"([{"title":"DS 3","weight":3.0},{"title":"DS 1","weight":1.0},)"
                          R"({"title":"DS 2","weight":1.0},{"title":"Examen","weight":2.0}])"));
}

TEST_F(AssessmentsTest, RemovingAnAssessmentWithMarksIsAskedFirst)
{
    saveMarks(
        Json::array({mark(ids.firstStudent, assessment("DS 1"), 10), mark(ids.secondStudent, assessment("DS 1"), 12),
                     mark(ids.firstStudent, assessment("Examen"), 16)}));
    const std::string path = "/assessments/" + std::to_string(assessment("DS 1"));
    // The request without a confirmation fails, and its message tells how many marks would go. The
    // count after it shows that all three are still stored.
    EXPECT_EQ(failure("DELETE", path, Json::object()),
              "L’évaluation « DS 1 » contient 2 notes : la supprimer les supprime aussi.");
    EXPECT_EQ(count("marks"), 3);
    EXPECT_EQ(call("DELETE", path, {{"confirm", true}}), (Json{{"ok", true}, {"removedMarks", 2}}));
    EXPECT_EQ(count("marks"), 1);
    // The grades it counted in are computed again from what is left.
    EXPECT_EQ(gradeOf(ids.firstStudent), 16.0);
    // This pupil's one mark was for DS 1, so no mean is left. The first pupil keeps Examen alone,
    // hence 16.
    EXPECT_TRUE(gradeOf(ids.secondStudent).is_null());
    // Without marks it goes at once.
    EXPECT_EQ(call("DELETE", "/assessments/" + std::to_string(assessment("DS 2")), Json::object()),
              (Json{{"ok", true}, {"removedMarks", 0}}));
}

TEST_F(AssessmentsTest, TheBackupCarriesThemAndAnEarlierBackupRestoresWithout)
{
    saveMarks(
        Json::array({mark(ids.firstStudent, assessment("DS 1"), 10), mark(ids.firstStudent, assessment("DS 2"), 13)}));
    Json document = kerovane::store::exportBackup(db());
    // Whole rows are kept for comparison, ids included, because a mark points to its assessment by
    // id.
    const Json marks = rows("SELECT * FROM marks ORDER BY id");
    const Json assessments = rows("SELECT * FROM assessments ORDER BY id");
    // Changes the data after the export, so that the restore has something to bring back: the mark
    // of 10, and with it the grade (10 + 13) / 2 = 11.5.
    saveMarks(Json::array({mark(ids.firstStudent, assessment("DS 1"), "")}));
    call("POST", "/backup/import", document);
    EXPECT_EQ(rows("SELECT * FROM marks ORDER BY id"), marks);
    EXPECT_EQ(rows("SELECT * FROM assessments ORDER BY id"), assessments);
    EXPECT_EQ(gradeOf(ids.firstStudent), 11.5);

    // A document of a version without assessments: none after it, every
    // grade as it was stored.
    document["tables"].erase("assessments");
    document["tables"].erase("marks");
    call("POST", "/backup/import", document);
    EXPECT_EQ(count("assessments") + count("marks"), 0);
    // The grade comes from the document's own grades. Computing it again with no marks left would
    // have emptied it.
    EXPECT_EQ(gradeOf(ids.firstStudent), 11.5);
    EXPECT_EQ(call("GET", "/bootstrap")["assessments"], Json::array());
}

TEST_F(AssessmentsTest, TheCardsRowsCarryTheMarksOfTheirTermOnly)
{
    saveMarks(Json::array(
        {mark(ids.firstStudent, assessment("DS 1"), 9.5), mark(ids.firstStudent, assessment("Examen"), 12.5)}));
    const std::string classQuery = "/bulletins?classId=" + std::to_string(ids.classId) + "&period=";
    const Json term = call("GET", classQuery + "Trimestre+1");
    EXPECT_EQ(term["bulletins"][0]["rows"][0]["marks"], Json::parse(R"({"DS 1":9.5,"DS 2":null,"Examen":12.5})"));
    // A pupil without marks still gets every title, each with null, because a classmate has marks
    // in this term.
    EXPECT_EQ(term["bulletins"][1]["rows"][0]["marks"], Json::parse(R"({"DS 1":null,"DS 2":null,"Examen":null})"));
    // The year's card is computed from the terms' grades, never from marks.
    const Json year = call("GET", classQuery + "Annuel");
    EXPECT_FALSE(year["bulletins"][0]["rows"][0].contains("marks"));
    // The first term's grade is (9.5 + 25) / 3 = 11.5. The terms without a grade do not pull the
    // year's grade down.
    EXPECT_DOUBLE_EQ(year["bulletins"][0]["rows"][0]["grade"].get<double>(), 11.5);
}

TEST_F(AssessmentsTest, AFileFromBeforeAssessmentsOpensWithoutAnyAndWorksAsBefore)
{
    db().execute("DROP TABLE marks");
    db().execute("DROP TABLE assessments");
    // Creates the two dropped tables again but leaves them empty: the three assessments of a new
    // file are not added to an existing one.
    kerovane::store::ensureSchema(db());
    EXPECT_EQ(count("assessments"), 0);
    EXPECT_EQ(call("GET", "/bootstrap")["assessments"], Json::array());

    call("POST", "/grades/bulk",
         {{"items", Json::array({{{"student_id", ids.firstStudent},
                                  {"class_id", ids.classId},
                                  {"subject_id", ids.subject},
                                  {"period", "Trimestre 1"},
                                  {"grade", 13.5}}})}});
    const Json set = call("GET", "/bulletins?classId=" + std::to_string(ids.classId) + "&period=Trimestre+1");
    // Compared as text, so the order of the keys and the way numbers are written count too, and an
    // added "marks" key would fail.
    EXPECT_EQ(set["bulletins"][0]["rows"][0].dump(),
              R"({"subject_id":)" + std::to_string(ids.subject) +
                  R"(,"subject":"Maths","coefficient":1,"grade":13.5,"weighted":13.5,"observation":"",)"
                  R"("subjectRank":1})");
    // A new year of such a file has none either.
    call("POST", "/academic-years", {{"name", "2031-2032"}});
    // The count covers all years: a new year copies the list of the year before, and here that
    // list is empty.
    EXPECT_EQ(count("assessments"), 0);
}

}  // namespace

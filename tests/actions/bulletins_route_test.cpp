/*
 * Checks the two report card routes, the one that computes a class's cards and the one that lists
 * what is still to be fixed on them. Each test adds a class of two pupils, calls a route with the
 * class and period in the query, and reads the JSON answer. Both routes go on working once the
 * year is closed.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/build_config.h"
#include "support/router_fixture.h"

using kerovane::Json;

namespace {

class BulletinsRouteTest : public kerovane::test::RouterTest { };

TEST_F(BulletinsRouteTest, ReadsClassIdAndPeriodFromTheQuery)
{
    const auto ids = addClassWithStudents();
    // One pupil has one grade, in the second term only, so the average tells which period was
    // computed: 15 for that term or the year, 0 for the first term.
    call("POST", "/grades/bulk",
         {{"items", Json::array({{{"student_id", ids.firstStudent},
                                  {"class_id", ids.classId},
                                  {"subject_id", ids.subject},
                                  {"period", "Trimestre 2"},
                                  {"grade", 15}}})}});
    const std::string id = std::to_string(ids.classId);
    // A missing or empty period means the first term. "+" and "%20" are both blanks, a blank
    // before the id is accepted, and the first of two classId values counts.
    const struct {
        std::string path;
        const char* period;
        Json firstAverage;
    } cases[] = {
        {"/bulletins?classId=" + id + "&period=", "Trimestre 1", 0},
        {"/bulletins?classId=" + id, "Trimestre 1", 0},
        {"/bulletins?classId=" + id + "&period=Trimestre+2", "Trimestre 2", 15},
        {"/bulletins?period=Trimestre%202&classId=%20" + id + "&classId=0", "Trimestre 2", 15},
        {"/bulletins?classId=" + id + "&period=Annuel", "Annuel", 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Json set = call("GET", c.path);
        EXPECT_EQ(set["period"], c.period);
        EXPECT_EQ(set["class"]["id"], ids.classId);
        ASSERT_EQ(set["bulletins"].size(), 2u);
        EXPECT_EQ(set["bulletins"][0]["average"], c.firstAverage);
    }
    EXPECT_EQ(failure("GET", "/bulletins"), "classId requis");
    EXPECT_EQ(failure("GET", "/bulletins?classId=&period=Annuel"), "classId requis");
    EXPECT_EQ(failure("GET", "/bulletins?classId=abc"), "classId requis");
}

TEST_F(BulletinsRouteTest, ClosedYearStillComputes)
{
    const auto ids = addClassWithStudents();
    call("POST", "/academic-years/1/close", {{"code", kerovane::build::kInitialClosureCode}});
    EXPECT_EQ(call("GET", "/bulletins?classId=" + std::to_string(ids.classId))["bulletins"].size(), 2u);
}

TEST_F(BulletinsRouteTest, CheckListsWhatToFixForTheClassAndPeriodOfTheQuery)
{
    const auto ids = addClassWithStudents();
    call("POST", "/grades/bulk",
         {{"items", Json::array({{{"student_id", ids.firstStudent},
                                  {"class_id", ids.classId},
                                  {"subject_id", ids.subject},
                                  {"period", "Trimestre 2"},
                                  {"grade", 15}}})}});
    const std::string id = std::to_string(ids.classId);
    const Json findings = call("GET", "/bulletins/check?classId=" + id + "&period=Trimestre+2")["findings"];
    Json rakoto = Json::array();
    for (const Json& finding : findings)
        if (finding["studentId"] == ids.secondStudent)
            rakoto.push_back(finding["kind"]);
    // The order of the kinds is checked too.
    EXPECT_EQ(rakoto, Json::array({"no_matricule", "no_grade", "no_conduct", "no_appreciation"}));
    // A pupil without any grade is reported once as "no_grade", not subject by subject, and the
    // other pupil has his grade.
    for (const Json& finding : findings)
        EXPECT_NE(finding["kind"], "missing_grade") << finding.dump();

    // The first term has no grade at all: both pupils are told so.
    int noGrade = 0;
    // The answer needs a name of its own: looping directly over a part of the returned value would
    // leave the loop with a destroyed object.
    const Json firstTerm = call("GET", "/bulletins/check?classId=" + id);
    for (const Json& finding : firstTerm["findings"])
        noGrade += finding["kind"] == "no_grade";
    EXPECT_EQ(noGrade, 2);

    EXPECT_EQ(failure("GET", "/bulletins/check"), "classId requis");
    EXPECT_EQ(failure("GET", "/bulletins/check?classId=abc"), "classId requis");
    call("POST", "/academic-years/1/close", {{"code", kerovane::build::kInitialClosureCode}});
    EXPECT_FALSE(call("GET", "/bulletins/check?classId=" + id)["findings"].empty());
}

}  // namespace

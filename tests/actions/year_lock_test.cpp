/*
 * Checks what a closed school year still allows. SetUp stores records while the year is open and
 * then closes it, so both tests start from a locked year that holds data. The first test walks the
 * route table itself, sends one request per locked route and compares the database before and
 * after. The second sends the requests that must still succeed, then opens and activates a new
 * year to see that writing works again.
 */
#include <gtest/gtest.h>

#include <map>

#include "actions/route_table.h"
#include "common/build_config.h"
#include "support/router_fixture.h"

using kerovane::Json;
namespace actions = kerovane::actions;

namespace {

// The text names the year, so these tests rely on the fixture's active year being 2025-2026.
const char* const kLockMessage = "Année scolaire clôturée : 2025-2026. Les informations sont consultables uniquement.";

// A working set of records, then the active year closed.
class YearLockTest : public kerovane::test::RouterTest {
protected:
    void SetUp() override
    {
        // The records have to come before the close: /grades/bulk is itself a locked route and
        // would be refused afterwards.
        m_ids = addClassWithStudents();
        call("POST", "/grades/bulk",
             {{"items", Json::array({{{"student_id", m_ids.firstStudent},
                                      {"class_id", m_ids.classId},
                                      {"subject_id", m_ids.subject},
                                      {"grade", 12}}})}});
        call("POST", "/academic-years/1/close", {{"code", kerovane::build::kInitialClosureCode}});
    }

    // Every row of every table, to prove a refused request wrote nothing.
    Json everything()
    {
        Json all = Json::object();
        // Table names are read from SQLite's own catalogue, so a table added by a later schema
        // change joins the comparison without an edit here.
        for (const auto& table : rows("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"))
            all[table["name"].get<std::string>()] = rows("SELECT * FROM \"" + table["name"].get<std::string>() + "\"");
        return all;
    }

    Ids m_ids{};
};

// Every route under the lock in the table, including rows added later: with
// the active year closed each one refuses before writing. The bodies are
// requests that would succeed with the year open.
TEST_F(YearLockTest, EveryLockedRouteRefusesAndWritesNothing)
{
    const std::string classId = std::to_string(m_ids.classId);
    // Keys are the method, a space and the route pattern, exactly as the loop below rebuilds them
    // from the table. Values are the concrete path and the body; a null body stands for the DELETE
    // requests.
    const std::map<std::string, std::pair<std::string, Json>> samples = {
        {"POST /classes", {"/classes", {{"name", "5e"}}}},
        {"PUT /classes/{id}", {"/classes/" + classId, {{"name", "5e"}}}},
        {"DELETE /classes/{id}", {"/classes/" + classId, nullptr}},
        {"POST /students", {"/students", {{"first_name", "A"}, {"last_name", "B"}, {"class_id", m_ids.classId}}}},
        {"PUT /students/{id}", {"/students/" + std::to_string(m_ids.firstStudent), {{"first_name", "Z"}}}},
        {"DELETE /students/{id}", {"/students/" + std::to_string(m_ids.firstStudent), nullptr}},
        {"POST /students/import",
         {"/students/import",
          {{"class_id", m_ids.classId}, {"rows", Json::array({Json::array({"Nom"}), Json::array({"RASOA"})})}}}},
        {"POST /enrollments", {"/enrollments", {{"student_id", m_ids.firstStudent}, {"class_id", m_ids.classId}}}},
        {"DELETE /enrollments/{id}", {"/enrollments/1", nullptr}},
        {"POST /subjects", {"/subjects", {{"class_id", m_ids.classId}, {"name", "SVT"}}}},
        {"PUT /subjects/{id}", {"/subjects/" + std::to_string(m_ids.subject), {{"name", "Physique"}}}},
        {"DELETE /subjects/{id}", {"/subjects/" + std::to_string(m_ids.subject), nullptr}},
        {"POST /grades/bulk",
         {"/grades/bulk",
          {{"items", Json::array({{{"student_id", m_ids.secondStudent},
                                   {"class_id", m_ids.classId},
                                   {"subject_id", m_ids.subject},
                                   {"grade", 9}}})}}}},
        {"POST /term-records/bulk",
         {"/term-records/bulk",
          {{"items", Json::array({{{"student_id", m_ids.firstStudent},
                                   {"class_id", m_ids.classId},
                                   {"period", "Trimestre 1"},
                                   {"absences", 2}}})}}}},
    };

    const Json before = everything();
    int locked = 0;
    for (const actions::Route& route : actions::routeTable()) {
        if (route.lock != actions::YearLock::RequireOpenYear)
            continue;
        ++locked;
        const std::string key = std::string(route.method) + " " + std::string(route.pattern);
        SCOPED_TRACE(key);
        std::string path(route.pattern);
        Json body = Json::object();
        // A route without a sample still gets tested: its {id} becomes 1 and its body is an empty
        // object, so "/classes/{id}" turns into "/classes/1". Such a request passes only if the
        // lock answers before the body is validated.
        if (auto sample = samples.find(key); sample != samples.end()) {
            path = sample->second.first;
            body = sample->second.second;
        } else if (auto at = path.find("{id}"); at != std::string::npos) {
            path = path.substr(0, at) + "1" + path.substr(at + 4);
        }
        EXPECT_EQ(failure(std::string(route.method), path, body), kLockMessage);
    }
    // Fourteen is the number of samples above. Without this floor the test would pass with nothing
    // checked if the routes lost their lock setting.
    EXPECT_GE(locked, 14);
    // Compared once after the whole loop, so a difference tells that some refused route wrote, not
    // which one.
    EXPECT_EQ(everything(), before);
}

TEST_F(YearLockTest, ReadingSchoolSettingsAndYearRoutesStillWork)
{
    EXPECT_EQ(call("GET", "/bootstrap")["classes"].size(), 1u);
    EXPECT_EQ(call("POST", "/school", {{"name", "Lycée Nord"}})["name"], "Lycée Nord");
    EXPECT_EQ(call("POST", "/school/recover-code", {{"answer", kerovane::build::kInitialRecoveryAnswer}})["code"],
              kerovane::build::kInitialClosureCode);
    EXPECT_TRUE(call("POST", "/settings", {{"primary_color", "#123456"}}).is_object());
    // The answer lists the years: the closed one and the new one. Adding a year does not activate
    // it, which is why the activate call follows.
    EXPECT_EQ(call("POST", "/academic-years", {{"name", "2026-2027"}}).size(), 2u);
    // Closing year 1 a second time is accepted and still reports it as closed.
    EXPECT_EQ(call("POST", "/academic-years/1/close", {{"code", kerovane::build::kInitialClosureCode}})["is_closed"],
              1);

    // Making an open year active lifts the lock; the closed one's data stay.
    EXPECT_EQ(call("POST", "/academic-years/2/activate")["name"], "2026-2027");
    // The request names no year, so the class takes the one just activated.
    EXPECT_EQ(call("POST", "/classes", {{"name", "CP"}})["school_year"], "2026-2027");
    // One class from the fixture in the closed year plus the new "CP".
    EXPECT_EQ(count("classes"), 2);
}

}  // namespace

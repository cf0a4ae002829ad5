/*
 * Checks how a request finds its action, first in parts and then as a whole. The RouteTable and
 * RequestParsing tests call the lookup and parsing functions directly and need no database:
 * findRoute matches a method and a path to a pattern, splitPath cuts the query off,
 * QueryParameters decodes it and pathId reads the id from the path. The Dispatch tests send whole
 * requests to a real database and check replies, error texts and what is left in the tables, down
 * to a file that is no database.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "actions/request.h"
#include "actions/route_table.h"
#include "store/session.h"
#include "support/failure_message.h"
#include "support/router_fixture.h"

using kerovane::Json;
namespace actions = kerovane::actions;
using kerovane::test::messageOf;

namespace {

TEST(RouteTable, MatchesMethodAndPatternInOrder)
{
    struct Case {
        const char* method;
        const char* path;
        const char* pattern;  // "" when no route matches
    };
    // An {id} at the end of a pattern takes whatever follows, nothing and "12/extra" included; in
    // the middle, the text after it must end the path, so "/academic-years/3/close/" is refused.
    // Letter case counts, and patterns without {id} must match in full.
    const Case cases[] = {
        {"GET", "/bootstrap", "/bootstrap"},
        {"GET", "/bootstrap/", ""},
        {"POST", "/bootstrap", ""},
        {"POST", "/classes", "/classes"},
        {"PUT", "/classes", ""},
        {"DELETE", "/classes", ""},
        {"GET", "/classes/3", ""},
        {"PUT", "/classes/12", "/classes/{id}"},
        {"PUT", "/classes/", "/classes/{id}"},
        {"DELETE", "/classes/12/extra", "/classes/{id}"},
        {"POST", "/Classes", ""},
        {"POST", "/classes/", ""},
        {"PUT", "/students/7", "/students/{id}"},
        {"DELETE", "/enrollments/7", "/enrollments/{id}"},
        {"PUT", "/subjects/x", "/subjects/{id}"},
        {"POST", "/school", "/school"},
        {"POST", "/school/", ""},
        {"POST", "/school/recover-code", "/school/recover-code"},
        {"POST", "/settings", "/settings"},
        {"POST", "/academic-years", "/academic-years"},
        {"POST", "/academic-years/3/activate", "/academic-years/{id}/activate"},
        {"POST", "/academic-years/3/close", "/academic-years/{id}/close"},
        {"POST", "/academic-years/3", ""},
        {"POST", "/academic-years/3/close/", ""},
        {"PUT", "/academic-years/3/close", ""},
        {"POST", "/grades/bulk", "/grades/bulk"},
        {"POST", "/grades", ""},
        {"POST", "/term-records/bulk", "/term-records/bulk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path);
        const actions::Route* route = actions::findRoute(c.method, c.path);
        if (*c.pattern == '\0') {
            EXPECT_EQ(route, nullptr);
        } else {
            ASSERT_NE(route, nullptr);
            EXPECT_EQ(route->pattern, c.pattern);
            EXPECT_EQ(route->method, c.method);
        }
    }
}

TEST(RouteTable, PatternsOfOneMethodNeverOverlap)
{
    const auto table = actions::routeTable();
    for (size_t i = 0; i < table.size(); ++i)
        for (size_t j = i + 1; j < table.size(); ++j) {
            if (table[i].method != table[j].method)
                continue;
            const std::string_view pattern = table[j].pattern;
            const size_t at = pattern.find("{id}");
            // Puts "5" in place of {id}, skipping its 4 characters, to get a path the later
            // pattern is meant to match: "/academic-years/{id}/close" gives
            // "/academic-years/5/close".
            const std::string sample = at == std::string_view::npos ? std::string(pattern)
                                                                    : std::string(pattern.substr(0, at)) + "5" +
                                                                          std::string(pattern.substr(at + 4));
            // If an earlier pattern took this path too, a search in table order would stop there
            // and the later route would be out of reach.
            EXPECT_FALSE(actions::matchesPattern(table[i].pattern, sample))
                << table[i].pattern << " shadows " << table[j].pattern;
        }
}

TEST(RequestParsing, SplitsPathAndDecodesTheQuery)
{
    struct Case {
        const char* path;
        const char* routePath;
        const char* name;
        // nullopt means the parameter is not in the query, "" that it is there without a text.
        std::optional<std::string> value;
    };
    // Of two equal names the first wins, and a pair splits at its first '='. '+' and %20 give a
    // space, "%zz" and a lone '%' stay as written, and the bytes here that are no UTF-8 become one
    // U+FFFD. A second '?' cuts off the rest, so "a=1?b=2" has no b. The path itself is not
    // decoded.
    const Case cases[] = {
        {"/bulletins?classId=4&period=", "/bulletins", "period", ""},
        {"/bulletins?classId=4&period=", "/bulletins", "classId", "4"},
        {"/bulletins?classId=4", "/bulletins", "period", std::nullopt},
        {"/x?a=1&a=2", "/x", "a", "1"},
        {"/x?period=Trimestre+2", "/x", "period", "Trimestre 2"},
        {"/x?search=%C3%A9l%C3%A8ve%20Ny", "/x", "search", "élève Ny"},
        {"/x?search=élève", "/x", "search", "élève"},
        {"/x?q=%FF", "/x", "q", "\uFFFD"},
        {"/x?q=%E2%82", "/x", "q", "\uFFFD"},
        {"/x?q=100%&r=%zz", "/x", "q", "100%"},
        {"/x?q=100%&r=%zz", "/x", "r", "%zz"},
        {"/x?flag&&b=2&", "/x", "flag", ""},
        {"/x?a%3Db=c", "/x", "a=b", "c"},
        {"/x?a=1=2", "/x", "a", "1=2"},
        {"/x?a=1?b=2", "/x", "a", "1"},
        {"/x?a=1?b=2", "/x", "b", std::nullopt},
        {"/x??a=1", "/x", "a", std::nullopt},
        {"/x/?a=1", "/x/", "a", "1"},
        {"/x%3Fa=1", "/x%3Fa=1", "a", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.name);
        const actions::SplitPath split = actions::splitPath(c.path);
        EXPECT_EQ(split.routePath, c.routePath);
        EXPECT_EQ(actions::QueryParameters(split.queryText).value(c.name), c.value);
    }
}

TEST(RequestParsing, ReadsThePathIdAsADecimalNumber)
{
    struct Case {
        const char* routePath;
        // Held as Json because an id can be null or 1.5 as well as whole.
        Json id;
    };
    // White space is trimmed, no-break space included, and an empty id is 0. A text that is not a
    // number as a whole gives null: "12abc" is not cut to 12. Later segments are ignored, so
    // "/classes/12/extra" gives 12.
    const Case cases[] = {
        {"/classes/12", 12},
        {"/classes/ 12 ", 12},
        {"/classes/\u00a012\t", 12},
        {"/classes/", 0},
        {"/classes/  ", 0},
        {"/classes/abc", nullptr},
        {"/classes/12abc", nullptr},
        {"/classes/0x10", nullptr},
        {"/classes/1,5", nullptr},
        {"/classes/%31", nullptr},
        {"/classes/1.5", 1.5},
        {"/classes/-4", -4},
        {"/classes/1e2", 100},
        {"/classes/12/extra", 12},
        {"/academic-years/3/close", 3},
        {"/academic-years/activate", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routePath);
        EXPECT_EQ(actions::pathId(c.routePath), c.id);
    }
}

class Dispatch : public kerovane::test::RouterTest { };

TEST_F(Dispatch, MethodIsUpperCasedAndDefaultsToGet)
{
    EXPECT_EQ(call("post", "/classes", {{"name", "6e A"}})["name"], "6e A");
    EXPECT_EQ(call("Put", "/classes/1", {{"name", "5e B"}})["name"], "5e B");

    const Json snapshot = call("", "/bootstrap?x=1");
    EXPECT_EQ(snapshot["classes"][0]["name"], "5e B");
}

TEST_F(Dispatch, UnknownActionsNameTheMethodAndThePathWithoutQuery)
{
    struct Case {
        const char* method;
        const char* path;
        const char* message;
    };
    // The message shows the method as used, upper-cased or GET when empty, and the path up to the
    // first '?'.
    const Case cases[] = {
        {"GET", "/bootstrap/", "Action locale non reconnue : GET /bootstrap/"},
        {"put", "/classes", "Action locale non reconnue : PUT /classes"},
        {"", "/classes/3?x=1", "Action locale non reconnue : GET /classes/3"},
        {"patch", "/nowhere?a=b?c", "Action locale non reconnue : PATCH /nowhere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(failure(c.method, c.path), c.message);
    }
}

TEST_F(Dispatch, OddPathIdsMatchNothingOrTheTrimmedId)
{
    const Ids ids = addClassWithStudents();
    // Neither the null id of "abc" nor the 0 of an empty id is a stored one, so both deletes reply
    // ok and the class stays.
    EXPECT_EQ(call("DELETE", "/classes/abc"), (Json{{"ok", true}}));
    EXPECT_EQ(call("DELETE", "/classes/"), (Json{{"ok", true}}));
    EXPECT_EQ(count("classes"), 1);

    EXPECT_TRUE(call("PUT", "/classes/abc", {{"name", "X"}}).is_null());
    const Json updated = call("PUT", "/classes/ " + std::to_string(ids.classId) + " ", {{"name", "6e B"}});
    EXPECT_EQ(updated["name"], "6e B");
}

// A bulk save runs its items in order: a refused item keeps those before it
// (committed, as another connection sees) and stops the rest.
TEST_F(Dispatch, FailingBulkItemKeepsEarlierItemsAndStopsTheRest)
{
    const Ids ids = addClassWithStudents();
    auto item = [&](long long student, long long subject, double grade) {
        return Json{{"student_id", student},
                    {"class_id", ids.classId},
                    {"subject_id", subject},
                    {"period", "Trimestre 1"},
                    {"grade", grade}};
    };
    // The third item names a subject that does not exist. The fourth would turn the second pupil's
    // 12 into 14 if it ran, so its absence shows in the result.
    const Json items = Json::array({item(ids.firstStudent, ids.subject, 11), item(ids.secondStudent, ids.subject, 12),
                                    item(ids.firstStudent, 9999, 13), item(ids.secondStudent, ids.subject, 14)});
    EXPECT_EQ(failure("POST", "/grades/bulk", {{"items", items}}),
              "error returned from database: (code: 787) FOREIGN KEY constraint failed");
    EXPECT_FALSE(db().inTransaction());

    kerovane::store::Session other(dir() / "bulletin_scolaire.sqlite");
    const Json saved = other.openDatabase().select("SELECT student_id, grade FROM grades ORDER BY id");
    const Json expected = Json::array({Json{{"student_id", ids.firstStudent}, {"grade", 11.0}},
                                       Json{{"student_id", ids.secondStudent}, {"grade", 12.0}}});
    EXPECT_EQ(saved, expected);
}

TEST_F(Dispatch, BulkItemsMustBeAList)
{
    EXPECT_EQ(call("POST", "/grades/bulk"), (Json{{"ok", true}, {"saved", 0}}));
    EXPECT_EQ(call("POST", "/term-records/bulk", {{"items", nullptr}}), (Json{{"ok", true}, {"saved", 0}}));
    EXPECT_EQ(failure("POST", "/grades/bulk", {{"items", "abc"}}), "Requête invalide : « items » doit être une liste.");
}

TEST_F(Dispatch, OpeningFailureFailsEveryRequest)
{
    const auto file = dir() / "not-a-database.sqlite";
    {
        // SQLite takes an empty file for a new database, so the file needs content. The stream is
        // a temporary and closes at the end of this statement, before the session opens the file.
        std::ofstream(file) << std::string(4096, 'x');
    }
    kerovane::store::Session broken(file);
    const std::string expected = "error returned from database: (code: 26) file is not a database";
    for (int attempt = 0; attempt < 2; ++attempt) {
        // "/nowhere" matches no route, yet the database's error comes back: opening goes before
        // the route lookup, and the second attempt fails as the first did.
        EXPECT_EQ(messageOf([&] { actions::dispatchAction(broken, {"/nowhere", "GET", nullptr}); }), expected);
    }
}

}  // namespace

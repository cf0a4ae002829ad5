/*
 * Checks the bank of finished report cards, the bulletin_bank table, which keeps a card's PDF next
 * to its average and rank. Tests save cards through the bank's functions or the router, then read
 * them back by SQL, by search or by route. The active year runs through all of it: cards are filed
 * under it, search and listing show it alone, and closing it stops saving but not deleting. The
 * last tests cover the listing, which leaves the PDFs out so that an index can answer it, and the
 * fetching of one PDF by its id.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/bank.h"
#include "support/failure_message.h"
#include "support/router_fixture.h"

using kerovane::Json;
using namespace kerovane::actions;
using kerovane::test::messageOf;

namespace {

class BankTest : public kerovane::test::RouterTest {
protected:
    // The school year given here is meant to differ from the active one, so a test can tell which
    // of the two was stored. Average and rank are the same for every item; tests that depend on
    // order set the ranks afterwards.
    static Json item(int studentId, int classId, const std::string& period, const std::string& studentName,
                     const std::string& className)
    {
        return {{"student_id", studentId},
                {"class_id", classId},
                {"period", period},
                {"student_name", studentName},
                {"class_name", className},
                {"school_year", "2019-2020"},
                {"average", 12.35},
                {"rank", 3},
                {"pdf_data", "data:application/pdf;base64,JVBERi0="}};
    }
    std::string activeYearName() { return firstRow("SELECT name FROM academic_years WHERE is_active=1")["name"]; }
    // Sets the flag directly, without the closing route and the code it asks for.
    void closeActiveYear() { db().execute("UPDATE academic_years SET is_closed=1 WHERE is_active=1"); }
    long long bankCount() { return firstRow("SELECT COUNT(*) AS n FROM bulletin_bank")["n"].get<long long>(); }
};

TEST_F(BankTest, SavingAgainReplacesContentButKeepsIdAndCreation)
{
    const Json result = saveToBank(db(), Json::array({item(1, 2, "Trimestre 1", "RABE Soa", "3ème A")}));
    EXPECT_EQ(result, (Json{{"ok", true}, {"saved", 1}}));
    // Puts both times far in the past. Otherwise a second save within the same second could leave
    // updated_at looking unchanged.
    db().execute("UPDATE bulletin_bank SET created_at='2020-01-01 00:00:00', updated_at='2020-01-01 00:00:00'");
    const Json before = firstRow("SELECT * FROM bulletin_bank");
    EXPECT_EQ(before["average"], 12.35);
    EXPECT_EQ(before["rank"], 3);
    EXPECT_EQ(before["school_year"], activeYearName());  // the active year, not the item's

    // Pupil, class and period are those of the first item, and these three decide which card is
    // replaced. The name differs and does not make it another card.
    Json again = item(1, 2, "Trimestre 1", "RABE Soa Marie", "3ème A");
    again["average"] = "14.5";
    // Only the leading digits count: "1er" is stored as 1. The average above, sent as the text
    // "14.5", is stored as a number.
    again["rank"] = "1er";
    again["pdf_data"] = "data:application/pdf;base64,bmV3";
    saveToBank(db(), Json::array({again}));

    const Json rows = this->rows("SELECT * FROM bulletin_bank");
    ASSERT_EQ(rows.size(), 1u);
    const Json& after = rows[0];
    // The same id and creation time show that the row was updated in place, not deleted and
    // inserted again.
    EXPECT_EQ(after["id"], before["id"]);
    EXPECT_EQ(after["created_at"], "2020-01-01 00:00:00");
    EXPECT_NE(after["updated_at"], "2020-01-01 00:00:00");
    EXPECT_EQ(after["student_name"], "RABE Soa Marie");
    EXPECT_EQ(after["average"], 14.5);
    EXPECT_EQ(after["rank"], 1);
    EXPECT_EQ(after["pdf_data"], "data:application/pdf;base64,bmV3");
}

TEST_F(BankTest, ValuesAreConvertedAsStored)
{
    // Values that cannot be read do not refuse the card: the average "douze" becomes 0.0, the
    // empty rank 0 and the missing PDF an empty text.
    Json loose = item(1, 2, "Trimestre 2", "A", "B");
    loose["average"] = "douze";
    loose["rank"] = "";
    loose.erase("pdf_data");
    Json repeated = item(3, 2, "Trimestre 2", "C", "B");
    // A repeated pupil, class and period in one request is simply written again.
    Json repeatedLater = repeated;
    repeatedLater["average"] = 9;
    const Json result = saveToBank(db(), Json::array({loose, repeated, repeatedLater}));
    // Counts the items written, not the rows left: three items end up as two cards, and the later
    // average of 9 is the one kept.
    EXPECT_EQ(result["saved"], 3);

    const Json rows = this->rows("SELECT student_id, average, rank, pdf_data FROM bulletin_bank ORDER BY id");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (Json{{"student_id", 1}, {"average", 0.0}, {"rank", 0}, {"pdf_data", ""}}));
    EXPECT_EQ(rows[1]["average"], 9.0);

    // A year without a name files the card under the item's own year.
    db().execute("UPDATE academic_years SET name='' WHERE is_active=1");
    saveToBank(db(), Json::array({item(4, 2, "Annuel", "D", "B")}));
    EXPECT_EQ(firstRow("SELECT school_year FROM bulletin_bank WHERE student_id=4")["school_year"], "2019-2020");
}

TEST_F(BankTest, ClosedYearRefusesEverySaveButAllowsDeleting)
{
    saveToBank(db(), Json::array({item(1, 2, "Trimestre 1", "RABE Soa", "3ème A")}));
    const Json id = firstRow("SELECT id FROM bulletin_bank")["id"];
    closeActiveYear();
    // The message names the closed year, and the count after it shows that nothing was written.
    EXPECT_EQ(messageOf([&] { saveToBank(db(), Json::array({item(5, 2, "Trimestre 1", "X", "3ème A")})); }),
              "Année scolaire clôturée : " + activeYearName() + ". Les informations sont consultables uniquement.");
    EXPECT_EQ(bankCount(), 1);

    EXPECT_EQ(deleteBankEntry(db(), id), (Json{{"ok", true}}));
    EXPECT_EQ(bankCount(), 0);
    // Deleting what is not there succeeds as well, for an unknown id as for null, so a repeated
    // delete does no harm.
    EXPECT_EQ(deleteBankEntry(db(), 999), (Json{{"ok", true}}));
    EXPECT_EQ(deleteBankEntry(db(), nullptr), (Json{{"ok", true}}));
}

TEST_F(BankTest, SearchListsTheActiveYearOnly)
{
    saveToBank(db(), Json::array({
                         item(1, 10, "Trimestre 1", "RABE Soa", "3ème A"),
                         item(2, 10, "Trimestre 1", "ÉLISE Marie", "3ème A"),
                         item(3, 10, "Trimestre 1", "andry élodie", "3ème A"),
                         item(4, 20, "Annuel", "RAKOTO Jean", "6e"),
                         item(5, 20, "Annuel", "Naivo_x", "6e"),
                     }));
    // All items were saved with rank 3. Ranks equal to the pupil's number give a known order
    // inside a class and period, highest first: 3 andry, 2 ÉLISE, 1 RABE, then 5 Naivo and 4
    // RAKOTO in the next class.
    db().execute("UPDATE bulletin_bank SET rank = student_id");
    // Same pupil filed under another year, and a card from before years existed.
    db().execute("INSERT INTO bulletin_bank (student_id, class_id, period, student_name, class_name, school_year, "
                 "rank, pdf_data) VALUES (1, 11, 'Trimestre 1', 'RABE Soa', '3ème A', '2019-2020', 1, ''), "
                 "(1, 12, 'Trimestre 1', 'RABE Soa', '3ème A', '', 1, '')");

    // The text is looked for in the pupil's name, the class and the period, each by itself. "6e
    // annuel" finds nothing because no single one of them holds both words. "k_t" would find
    // RAKOTO if "_" stood for any character.
    const struct {
        const char* search;
        std::vector<std::string> names;
    } cases[] = {
        {"", {"andry élodie", "ÉLISE Marie", "RABE Soa", "Naivo_x", "RAKOTO Jean"}},
        {"rabe", {"RABE Soa"}},
        {"RaBe", {"RABE Soa"}},
        {"trim", {"andry élodie", "ÉLISE Marie", "RABE Soa"}},
        {"%", {}},  // taken as written, as "_" is
        {" ", {"andry élodie", "ÉLISE Marie", "RABE Soa", "RAKOTO Jean"}},  // not trimmed: a blank is searched
        // Accents and case folded on both sides.
        {"ÉLISE", {"ÉLISE Marie"}},
        {"elise", {"ÉLISE Marie"}},
        {"lise", {"ÉLISE Marie"}},
        {"ÉLODIE", {"andry élodie"}},
        {"Elodie", {"andry élodie"}},
        {"élodie", {"andry élodie"}},
        {"3ÈME", {"andry élodie", "ÉLISE Marie", "RABE Soa"}},
        {"3eme a", {"andry élodie", "ÉLISE Marie", "RABE Soa"}},
        {"o_x", {"Naivo_x"}},
        {"k_t", {}},  // "_" is itself, not any one character
        {"6e annuel", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("search \"") + c.search + "\"");
        std::vector<std::string> names;
        for (const Json& row : searchBank(db(), c.search))
            names.push_back(row["student_name"]);
        // The names are compared in order, so each case checks the sorting along with the search.
        EXPECT_EQ(names, c.names);
    }
    const Json first = searchBank(db(), "rabe")[0];
    // Three cards of this pupil are stored, under three different school years, and the search may
    // return only the one of the active year.
    EXPECT_EQ(first["school_year"], activeYearName());
    EXPECT_TRUE(first.contains("pdf_data"));
    EXPECT_TRUE(first.contains("created_at"));
}

TEST_F(BankTest, RoutesReachTheBank)
{
    // The single save takes the card itself as the body; the bulk save expects a list under
    // "items" and treats a missing list as an empty one.
    EXPECT_EQ(call("POST", "/bulletin-bank/save", item(1, 2, "Trimestre 1", "RABE Soa", "3ème A")),
              (Json{{"ok", true}, {"saved", 1}}));
    EXPECT_EQ(call("POST", "/bulletin-bank/bulk-save",
                   {{"items", Json::array({item(2, 2, "Annuel", "ÉLISE Marie", "3ème A"),
                                           item(3, 2, "Annuel", "andry élodie", "3ème A")})}}),
              (Json{{"ok", true}, {"saved", 2}}));
    EXPECT_EQ(call("POST", "/bulletin-bank/bulk-save", Json::object()), (Json{{"ok", true}, {"saved", 0}}));

    EXPECT_EQ(call("GET", "/bulletin-bank").size(), 3u);
    // The encoded text is "élo" in UTF-8, so the query must be decoded before it is searched.
    EXPECT_EQ(call("GET", "/bulletin-bank?search=%C3%A9lo")[0]["student_name"], "andry élodie");
    EXPECT_EQ(call("GET", "/bulletin-bank?search=+").size(), 3u);  // "+" is a blank
    // The first of two equal parameters counts: "annuel" finds two cards, "rabe" would find one.
    EXPECT_EQ(call("GET", "/bulletin-bank?search=annuel&search=rabe").size(), 2u);

    // An id that is not a number matches no card. The answer is still ok, and the count shows that
    // nothing was deleted.
    EXPECT_EQ(call("DELETE", "/bulletin-bank/abc"), (Json{{"ok", true}}));
    EXPECT_EQ(bankCount(), 3);
    const std::string id =
        std::to_string(firstRow("SELECT id FROM bulletin_bank WHERE student_id=1")["id"].get<long long>());
    EXPECT_EQ(call("DELETE", "/bulletin-bank/" + id), (Json{{"ok", true}}));
    EXPECT_EQ(bankCount(), 2);
    // A card has no route for reading it by its bare id; its PDF has a path of its own.
    EXPECT_EQ(failure("GET", "/bulletin-bank/3"), "Action locale non reconnue : GET /bulletin-bank/3");
}

TEST_F(BankTest, ListingIsTheSearchWithoutThePdfs)
{
    saveToBank(db(), Json::array({
                         item(1, 10, "Trimestre 1", "RABE Soa", "3ème A"),
                         item(2, 10, "Trimestre 1", "ÉLISE Marie", "3ème A"),
                         item(3, 20, "Annuel", "RAKOTO Jean", "6e"),
                     }));
    // Gives pupils 1, 2 and 3 the ranks 3, 2 and 1, so that the rank decides the order inside a
    // class and period and not the name.
    db().execute("UPDATE bulletin_bank SET rank = 4 - student_id");
    db().execute("INSERT INTO bulletin_bank (student_id, class_id, period, student_name, class_name, school_year, "
                 "rank, pdf_data) VALUES (9, 11, 'Trimestre 1', 'RABE Soa', '3ème A', '2019-2020', 1, '')");
    for (const char* search : {"", "rabe", "trim", "%", "zzz"}) {
        SCOPED_TRACE(std::string("search \"") + search + "\"");
        // The expected list is taken from the search itself, so both must agree on the rows, their
        // order and every field but the PDF. The card of another year, inserted above, has to be
        // missing from both.
        Json expected = searchBank(db(), search);
        for (Json& entry : expected)
            entry.erase("pdf_data");
        EXPECT_EQ(listBank(db(), search), expected);
    }
    const std::string query = "/bulletin-bank/list?search=%C3%A9lise";
    EXPECT_EQ(call("GET", "/bulletin-bank/list?search=rak").size(), 1u);
    EXPECT_EQ(call("GET", query).size(), 1u);  // the stored capital É folded, as in the search
    EXPECT_EQ(call("GET", "/bulletin-bank/list").size(), 3u);
}

TEST_F(BankTest, ListingReadsTheIndexAloneInItsOrder)
{
    // The plan SQLite chooses for the listing: the index that holds every
    // listed column, no table row (so no stored PDF) and no sort.
    const struct {
        const char* where;
        Json values;
    } cases[] = {
        {"school_year=?", Json::array({"2025-2026"})},
        {"school_year=? AND (lower(class_name) LIKE ? OR lower(student_name) LIKE ? OR lower(period) LIKE ?)",
         Json::array({"2025-2026", "%a%", "%a%", "%a%"})},
    };
    for (const auto& [where, values] : cases) {
        SCOPED_TRACE(where);
        std::string plan;
        for (const Json& step :
             rows(std::string("EXPLAIN QUERY PLAN SELECT id, student_id, class_id, period, student_name, class_name, "
                              "school_year, average, rank, created_at, updated_at FROM bulletin_bank WHERE ") +
                      where + " ORDER BY class_name, period, rank DESC, student_name",
                  values))
            plan += step["detail"].get<std::string>() + "\n";
        // SQLite names a covering index when it answers from the index without opening the table.
        // One more listed column that the index lacks would make this fail.
        EXPECT_NE(plan.find("USING COVERING INDEX bulletin_bank_listing"), std::string::npos) << plan;
        // This text appears in the plan when SQLite has to sort the rows itself, which means the
        // index no longer gives them in the order asked for.
        EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
    }
}

TEST_F(BankTest, OneCardsPdfIsFetchedById)
{
    saveToBank(db(), Json::array({item(1, 10, "Trimestre 1", "RABE Soa", "3ème A")}));
    const std::string id = std::to_string(firstRow("SELECT id FROM bulletin_bank")["id"].get<long long>());
    EXPECT_EQ(call("GET", "/bulletin-bank/" + id + "/pdf"),
              (Json{{"id", std::stoll(id)},
                    {"student_name", "RABE Soa"},
                    {"pdf_data", "data:application/pdf;base64,JVBERi0="}}));
    // Another year's card is opened all the same: the id names it.
    db().execute("UPDATE bulletin_bank SET school_year='2019-2020'");
    EXPECT_EQ(call("GET", "/bulletin-bank/" + id + "/pdf")["student_name"], "RABE Soa");
    call("DELETE", "/bulletin-bank/" + id);
    // Reading a deleted card fails, unlike deleting it twice, and an id that is not a number gets
    // the same message.
    EXPECT_EQ(failure("GET", "/bulletin-bank/" + id + "/pdf"), "Ce bulletin n’est plus dans la banque.");
    EXPECT_EQ(failure("GET", "/bulletin-bank/abc/pdf"), "Ce bulletin n’est plus dans la banque.");
}

}  // namespace

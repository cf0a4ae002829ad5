/*
 * Tests the life of academic years, from creation and activation to closing, and the school record
 * whose closure code guards the closing. The tests call the store functions on the fixture's
 * database and then read the rows back, since a returned value alone would not prove what was
 * written. They rely on the fixture starting with one open, active year, "2025-2026", under id 1,
 * so the first year a test creates gets id 2. Tests that depend on the date pin the clock, which
 * is shared by the whole process.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "common/build_config.h"
#include "common/clock.h"
#include "store/years.h"
#include "support/failure_message.h"
#include "support/store_fixture.h"

using kerovane::Json;
namespace store = kerovane::store;
using kerovane::test::messageOf;

namespace {

// Store fixture with raw reads of the year and school rows and a clock that tests can fix.
class YearsTest : public kerovane::test::StoreTest {
protected:
    // Runs even when an ASSERT cuts a test short, so a pinned time does not leak into the next
    // one.
    ~YearsTest() override { kerovane::setClockForTesting(std::nullopt); }

    // Sorted by id, which is creation order; createYear returns its list by name instead.
    Json years() { return rows("SELECT name, is_active, is_closed FROM academic_years ORDER BY id"); }
    Json school() { return firstRow("SELECT * FROM schools WHERE id=1"); }

    void pinClock(int y, unsigned m, unsigned d, int hour, int minute)
    {
        using namespace std::chrono;
        // sys_days counts from the system clock's epoch, so the hour and minute given here are
        // UTC.
        kerovane::setClockForTesting(sys_days{year{y} / month{m} / day{d}} + hours{hour} + minutes{minute});
    }
};

TEST_F(YearsTest, CreatedYearIsTrimmedOpenInactiveAndUnique)
{
    // The name carries a no-break space and a tab, so trimming has to know more than the plain
    // blank.
    const Json all = store::createYear(db(), Json{{"name", " \u00a02026-2027\t"}});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]["name"], "2026-2027");  // name descending
    EXPECT_EQ(all[1]["name"], "2025-2026");
    EXPECT_EQ(all[0]["is_active"], 0);
    EXPECT_EQ(all[0]["is_closed"], 0);

    // Trimming comes before the insert, so the trailing blank does not make this a different name.
    // 2067 is SQLite's extended code for a broken UNIQUE constraint.
    const std::string again = messageOf([&] { store::createYear(db(), Json{{"name", "2026-2027 "}}); });
    EXPECT_EQ(again, "error returned from database: (code: 2067) UNIQUE constraint failed: academic_years.name");
}

TEST_F(YearsTest, BlankOrMissingYearNameIsRefused)
{
    for (const Json& body : {Json{{"name", " \u00a0\n"}}, Json{{"name", nullptr}}, Json::object()}) {
        SCOPED_TRACE(body.dump());
        EXPECT_EQ(messageOf([&] { store::createYear(db(), body); }), "Nom de l’année scolaire requis.");
    }
    // Just the fixture's own year remains, so the refusals inserted nothing.
    EXPECT_EQ(years().size(), 1u);
}

TEST_F(YearsTest, ActivatingAMissingIdLeavesTheNewestAsOnlyActiveYear)
{
    store::createYear(db(), Json{{"name", "2024-2025"}});  // newest id, oldest name
    // No row has id 999. The fallback goes by highest id and not by name, which is why the year
    // created last has the earlier name.
    const Json active = store::activateYear(db(), 999);
    EXPECT_EQ(active["name"], "2024-2025");
    // Counted in the table, because the returned row would not show a second active year.
    EXPECT_EQ(firstRow("SELECT COUNT(*) AS n FROM academic_years WHERE is_active = 1")["n"], 1);

    EXPECT_EQ(store::activateYear(db(), 1)["name"], "2025-2026");
    EXPECT_EQ(years(), Json::parse(R"([{"name":"2025-2026","is_active":1,"is_closed":0},
                                       {"name":"2024-2025","is_active":0,"is_closed":0}])"));
}

TEST_F(YearsTest, ActiveYearResolution)
{
    // Two rows flagged active (a restored backup): the higher id wins.
    db().execute("INSERT INTO academic_years (name, is_active) VALUES ('2030-2031', 1), ('2020-2021', 1)");
    // "2020-2021" is inserted second, so it has the higher id although "2030-2031" sorts later by
    // name.
    EXPECT_EQ(store::resolveActiveYear(db())["name"], "2020-2021");

    // None active: the newest is made active.
    db().execute("UPDATE academic_years SET is_active = 0");
    EXPECT_EQ(store::resolveActiveYear(db())["name"], "2020-2021");
    // The flag is read back from the table: resolving a year also writes when none is active.
    EXPECT_EQ(firstRow("SELECT is_active FROM academic_years WHERE name = '2020-2021'")["is_active"], 1);

    // No year at all: "2025-2026" is created, active and open.
    db().execute("DELETE FROM academic_years");
    const Json created = store::resolveActiveYear(db());
    EXPECT_EQ(created["name"], "2025-2026");
    EXPECT_EQ(created["is_active"], 1);
    EXPECT_EQ(created["is_closed"], 0);
}

TEST_F(YearsTest, ClosingChecksTheCodeAndStampsTheUtcDate)
{
    db().execute("UPDATE schools SET closure_code = '123456'");
    // Beside empty and null, this tries the right code one digit short and one digit long, so a
    // prefix match would be caught. The initial code must fail too once the school has its own.
    for (const Json& code :
         {Json(""), Json(nullptr), Json("12345"), Json("1234567"), Json(kerovane::build::kInitialClosureCode)}) {
        SCOPED_TRACE(code.dump());
        EXPECT_EQ(messageOf([&] { store::closeYear(db(), 1, code); }), "Code de clôture incorrect.");
    }
    // The refused attempts must leave the year open.
    EXPECT_EQ(firstRow("SELECT is_closed, closed_at FROM academic_years")["is_closed"], 0);

    // 23:30 UTC on 1 March is 00:30 on 2 March at UTC+1, so stamping a local date there would give
    // the wrong day.
    pinClock(2026, 3, 1, 23, 30);  // already the 2nd east of Greenwich
    Json closed = store::closeYear(db(), 1, " 123456\n");
    EXPECT_EQ(closed["is_closed"], 1);
    EXPECT_EQ(closed["closed_at"], "2026-03-01");

    // A closed year closes again with a new date; an unknown id gives null.
    pinClock(2026, 6, 15, 8, 0);
    // A code sent as a JSON number is accepted like its text.
    EXPECT_EQ(store::closeYear(db(), 1, 123456)["closed_at"], "2026-06-15");
    // The code is right here, so the null comes from the unknown id alone.
    EXPECT_TRUE(store::closeYear(db(), 42, "123456").is_null());
}

TEST_F(YearsTest, LockRefusesOnlyWhileTheActiveYearIsClosed)
{
    store::createYear(db(), Json{{"name", "2026-2027"}});
    // Closing by id does not require the year to be active.
    store::closeYear(db(), 2, kerovane::build::kInitialClosureCode);
    EXPECT_EQ(store::requireOpenYear(db())["name"], "2025-2026");  // the closed year is not the active one

    store::activateYear(db(), 2);
    // Activating a closed year is allowed; the lock then refuses and names that year.
    EXPECT_EQ(messageOf([&] { store::requireOpenYear(db()); }),
              "Année scolaire clôturée : 2026-2027. Les informations sont consultables uniquement.");
}

TEST_F(YearsTest, EmptyStoredCodeStandsForTheInitialCode)
{
    db().execute("UPDATE schools SET closure_code = '', recovery_answer = ''");
    // With both fields empty in the row, the built-in answer is accepted and the built-in code
    // returned.
    EXPECT_EQ(store::recoverClosureCode(db(), kerovane::build::kInitialRecoveryAnswer)["code"],
              kerovane::build::kInitialClosureCode);
    // An emptied answer must not let an empty answer reveal the code.
    EXPECT_EQ(messageOf([&] { store::recoverClosureCode(db(), ""); }), "Réponse de récupération incorrecte.");
    EXPECT_EQ(store::closeYear(db(), 1, kerovane::build::kInitialClosureCode)["is_closed"], 1);

    // The first save of the school writes the initial code in.
    store::saveSchool(db(), Json{{"name", "Lycée"}});
    EXPECT_EQ(school()["closure_code"], kerovane::build::kInitialClosureCode);
}

TEST_F(YearsTest, SchoolSaveValidatesTheNewCodeBeforeWriting)
{
    // One code typed into the school form, with the code expected in the row afterwards.
    struct Case {
        Json newCode;
        const char* stored;  // nullptr: refused
    };
    // Empty, null and the number 0 all mean "no new code" and keep 480917. A replacement is
    // trimmed, may be a number, and must then be exactly six ASCII digits.
    const Case cases[] =
        {
            {"", "480917"},      {nullptr, "480917"}, {0, "480917"},        {" 123456\u00a0", "123456"},
            {654321, "654321"},  {"12345", nullptr},  {"1234567", nullptr}, {"12a456", nullptr},
            {"١٢٣٤٥٦", nullptr},  // Arabic-Indic digits are not 0-9
        };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newCode.dump());
        // Resets the row each time, since an accepted case changes both the code and the name.
        db().execute("UPDATE schools SET closure_code = '480917', name = 'Avant'");
        const Json body = {{"name", "Après"}, {"new_closure_code", c.newCode}};
        if (c.stored == nullptr) {
            EXPECT_EQ(messageOf([&] { store::saveSchool(db(), body); }),
                      "Le code de clôture doit contenir exactement 6 chiffres.");
            // The name is unchanged too, so a bad code stops the whole save and not just its own
            // field.
            EXPECT_EQ(school()["name"], "Avant");
        } else {
            EXPECT_EQ(store::saveSchool(db(), body)["closure_code"], c.stored);
            EXPECT_EQ(school()["name"], "Après");
        }
    }
}

TEST_F(YearsTest, SchoolSaveWritesEveryFieldWithItsEmptyValue)
{
    // Mixes ordinary values with empty, null and absent ones, and adds two fields that this save
    // must ignore: closure_code and school_year.
    const Json saved = store::saveSchool(db(), Json{{"name", "Lycée Ampefy"},
                                                    {"motto", "Savoir"},
                                                    {"logo", "data:image/png;base64,AAAA"},
                                                    {"opening_date", "2001-09-01"},
                                                    {"recovery_question", ""},
                                                    {"recovery_answer", nullptr},
                                                    {"closure_code", "000000"},
                                                    {"school_year", "1999-2000"},
                                                    {"city", ""}});
    EXPECT_EQ(saved["name"], "Lycée Ampefy");
    EXPECT_EQ(saved["motto"], "Savoir");
    EXPECT_EQ(saved["logo"], "data:image/png;base64,AAAA");
    EXPECT_EQ(saved["opening_date"], "2001-09-01");
    EXPECT_EQ(saved["city"], "");
    EXPECT_EQ(saved["country"], "");  // absent is emptied too
    // The recovery question and answer are the exceptions: left empty, they go back to their
    // initial values.
    EXPECT_EQ(saved["recovery_question"], "Code de récupération");
    EXPECT_EQ(saved["recovery_answer"], kerovane::build::kInitialRecoveryAnswer);
    EXPECT_EQ(saved["closure_code"], kerovane::build::kInitialClosureCode);  // only new_closure_code changes it
    EXPECT_EQ(saved["school_year"], "2025-2026");
    // The returned object must equal the whole stored row, not an echo of the request.
    EXPECT_EQ(saved, school());
}

TEST_F(YearsTest, RecoveryAnswerIgnoresLetterCaseAndSurroundingWhiteSpace)
{
    // The stored answer has outer blanks and capitals as well, so both sides must be trimmed and
    // folded before comparing. Folding has to cover accented letters, since É must match é.
    db().execute("UPDATE schools SET closure_code = '246810', recovery_answer = ' Éléphant Rosé '");
    for (const char* answer : {"éléphant rosé", "\u00a0ÉLÉPHANT ROSÉ\n", "Éléphant Rosé"}) {
        SCOPED_TRACE(answer);
        EXPECT_EQ(store::recoverClosureCode(db(), answer), (Json{{"code", "246810"}}));
    }
    // Accents and inner spacing still count: "rose" is not "rosé", and two blanks between the
    // words are not one.
    for (const Json& answer : {Json("elephant rose"), Json("éléphant  rosé"), Json(""), Json(nullptr)}) {
        SCOPED_TRACE(answer.dump());
        EXPECT_EQ(messageOf([&] { store::recoverClosureCode(db(), answer); }), "Réponse de récupération incorrecte.");
    }
}

}  // namespace

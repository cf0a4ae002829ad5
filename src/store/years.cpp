/*
 * Manages the academic years and the single school row that holds the closure code and the
 * recovery answer. resolveActiveYear is the base of the year functions: it finds the active year,
 * or activates or inserts one, so creating, activating and the open-year check all start from or
 * end with it. Closing a year depends on the school row instead, through requireClosureCode. An
 * empty stored code or answer is read as its build-time initial value, both when checking and when
 * saving.
 */
#include "store/years.h"

#include <algorithm>

#include "common/build_config.h"
#include "common/clock.h"
#include "common/error.h"
#include "common/text.h"
#include "common/values.h"
#include "database/database.h"
#include "store/assessment_lists.h"

namespace kerovane::store {

namespace {

constexpr const char* kFirstYearName = "2025-2026";
constexpr const char* kDefaultRecoveryQuestion = "Code de récupération";

// An empty stored code or answer stands for the installation's initial one.
std::string storedOrInitial(const Json& row, std::string_view column, const char* initial)
{
    std::string text = textOrEmpty(member(row, column));
    return text.empty() ? std::string(initial) : text;
}

std::string trimmedText(const Json* value)
{
    return trimWhiteSpace(textOrEmpty(value));
}

// Compares bytes, so only ASCII digits count: "012345" passes, "12 456" and "12345" do not.
bool isSixDigits(const std::string& code)
{
    return code.size() == 6 && std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Should several years be flagged active, the highest id wins; with none, the result is null.
Json activeRow(db::Database& db)
{
    return db::selectFirstRow(db, "SELECT * FROM academic_years WHERE is_active = 1 ORDER BY id DESC LIMIT 1");
}

}  // namespace

Json resolveActiveYear(db::Database& db)
{
    if (Json active = activeRow(db); !active.is_null())
        return active;

    // Only a restored backup can leave no year active: the newest takes over.
    if (Json newest = db::selectFirstRow(db, "SELECT * FROM academic_years ORDER BY id DESC LIMIT 1");
        !newest.is_null()) {
        db.execute("UPDATE academic_years SET is_active = 1 WHERE id = ?", Json::array({newest["id"]}));
        // Read again after the update, so that the returned row carries is_active = 1.
        return db::selectFirstRow(db, "SELECT * FROM academic_years WHERE id = ?", Json::array({newest["id"]}));
    }

    // Reached only when the table holds no year at all.
    db.execute("INSERT INTO academic_years (name, is_active, is_closed) VALUES (?, 1, 0)",
               Json::array({kFirstYearName}));
    return activeRow(db);
}

Json requireOpenYear(db::Database& db)
{
    Json year = resolveActiveYear(db);
    // A missing is_closed reads as 0, an open year. Callers that write need this check before
    // their first change.
    if (toNumber(member(year, "is_closed"), 0.0) == 1.0)
        throw Error("Année scolaire clôturée : " + textOrEmpty(member(year, "name")) +
                    ". Les informations sont consultables uniquement.");
    return year;
}

Json createYear(db::Database& db, const Json& body)
{
    const std::string name = trimmedText(member(body, "name"));
    if (name.empty())
        throw Error("Nom de l’année scolaire requis.");
    // Resolved before the insert: in an empty table, the new inactive year would otherwise be the
    // newest, be activated in its turn and be copied onto itself.
    const Json active = resolveActiveYear(db);
    const std::int64_t id =
        db.execute("INSERT INTO academic_years (name, is_active, is_closed) VALUES (?, 0, 0)", Json::array({name}))
            .lastInsertId;
    // The new year keeps the tests and exams of the year it follows.
    if (const Json* activeId = member(active, "id"); activeId != nullptr && activeId->is_number_integer())
        copyAssessments(db, activeId->get<std::int64_t>(), id);
    return db.select("SELECT * FROM academic_years ORDER BY name DESC");
}

Json activateYear(db::Database& db, const Json& id)
{
    // The flag is cleared everywhere before it is set on one row; in the other order the chosen
    // year would lose it too.
    db.execute("UPDATE academic_years SET is_active = 0");
    db.execute("UPDATE academic_years SET is_active = 1 WHERE id = ?", Json::array({id}));
    // An id that matches no year leaves none active, so the newest takes over.
    return resolveActiveYear(db);
}

void requireClosureCode(db::Database& db, const Json& code)
{
    const Json school = db::selectFirstRow(db, "SELECT closure_code FROM schools WHERE id=1");
    const std::string expected = storedOrInitial(school, "closure_code", build::kInitialClosureCode);
    if (trimmedText(&code) != expected)
        throw Error("Code de clôture incorrect.");
}

// The code is checked first, so a wrong one throws before anything is written. is_active is left
// alone: a closed year can stay the active one, and requireOpenYear then refuses it. An id that
// matches no year returns null.
Json closeYear(db::Database& db, const Json& id, const Json& code)
{
    requireClosureCode(db, code);
    db.execute("UPDATE academic_years SET is_closed = 1, closed_at = ? WHERE id = ?", Json::array({todayDate(), id}));
    return db::selectFirstRow(db, "SELECT * FROM academic_years WHERE id = ?", Json::array({id}));
}

// Replaces the listed columns as a whole: a field absent from `body` is stored empty or with its
// default, not left as it was. Only the closure code keeps its stored value when no new one is
// given. A malformed new code throws before the update.
Json saveSchool(db::Database& db, const Json& body)
{
    const Json school = db::selectFirstRow(db, "SELECT * FROM schools WHERE id=1");
    std::string code = storedOrInitial(school, "closure_code", build::kInitialClosureCode);
    if (const Json* requested = member(body, "new_closure_code"); !isEmptyValue(requested)) {
        code = trimmedText(requested);
        if (!isSixDigits(code))
            throw Error("Le code de clôture doit contenir exactement 6 chiffres.");
    }

    auto field = [&](std::string_view name, const Json& whenEmpty = "") {
        return valueOr(member(body, name), whenEmpty);
    };
    db.execute("UPDATE schools SET name=?, motto=?, address=?, city=?, country=?, phone=?, email=?, nif=?, stat=?, "
               "director=?, logo=?, opening_decision=?, opening_date=?, closure_code=?, recovery_question=?, "
               "recovery_answer=? WHERE id=1",
               Json::array({field("name"), field("motto"), field("address"), field("city"), field("country"),
                            field("phone"), field("email"), field("nif"), field("stat"), field("director"),
                            field("logo"), field("opening_decision"), field("opening_date"), code,
                            field("recovery_question", kDefaultRecoveryQuestion),
                            field("recovery_answer", build::kInitialRecoveryAnswer)}));
    return db::selectFirstRow(db, "SELECT * FROM schools WHERE id=1");
}

Json recoverClosureCode(db::Database& db, const Json& answer)
{
    const Json school = db::selectFirstRow(db, "SELECT closure_code, recovery_answer FROM schools WHERE id=1");
    // Both sides go through the same preparation, so case and surrounding spaces do not matter: "
    // Lyon " matches "lyon".
    auto prepared = [](const std::string& text) { return lowerCase(trimWhiteSpace(text)); };
    // An emptied stored answer must not let an empty answer reveal the code:
    // it stands for the initial answer, as the save does.
    std::string expected = prepared(textOrEmpty(member(school, "recovery_answer")));
    // Tested after trimming, so a stored answer made only of spaces also counts as empty.
    if (expected.empty())
        expected = prepared(build::kInitialRecoveryAnswer);
    if (prepared(textOrEmpty(&answer)) != expected)
        throw Error("Réponse de récupération incorrecte.");
    return Json{{"code", storedOrInitial(school, "closure_code", build::kInitialClosureCode)}};
}

}  // namespace kerovane::store

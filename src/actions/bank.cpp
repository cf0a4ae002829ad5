#include "actions/bank.h"

#include "common/text.h"
#include "common/values.h"
#include "database/database.h"
#include "store/years.h"

namespace kerovane::actions {

namespace {

constexpr std::string_view kUpsert =
    "INSERT INTO bulletin_bank (student_id, class_id, period, student_name, class_name, school_year, average, "
    "rank, pdf_data, created_at, updated_at) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP) "
    "ON CONFLICT(student_id, class_id, period) DO UPDATE SET student_name=excluded.student_name, "
    "class_name=excluded.class_name, school_year=excluded.school_year, average=excluded.average, "
    "rank=excluded.rank, pdf_data=excluded.pdf_data, updated_at=CURRENT_TIMESTAMP";

constexpr std::string_view kListYear =
    "SELECT * FROM bulletin_bank WHERE school_year=? ORDER BY class_name, period, rank DESC, student_name";

// lower() and LIKE fold A to Z only, so a stored accented capital is matched
// by no search containing that letter.
constexpr std::string_view kSearchYear =
    "SELECT * FROM bulletin_bank WHERE school_year=? AND (lower(class_name) LIKE ? OR lower(student_name) LIKE ? "
    "OR lower(period) LIKE ?) ORDER BY class_name, period, rank DESC, student_name";

}  // namespace

Json saveToBank(db::Database& db, const Json& items)
{
    const Json activeYear = store::requireOpenYear(db);
    const std::string activeYearName = textOrEmpty(member(activeYear, "name"));

    size_t saved = 0;
    if (items.is_array()) {
        for (const Json& item : items) {
            const std::string year = activeYearName.empty() ? textOrEmpty(member(item, "school_year")) : activeYearName;
            db.execute(kUpsert,
                       Json::array({memberOrNull(item, "student_id"), memberOrNull(item, "class_id"),
                                    memberOrNull(item, "period"), memberOrNull(item, "student_name"),
                                    memberOrNull(item, "class_name"), year, toNumber(member(item, "average"), 0.0),
                                    leadingInteger(member(item, "rank")).value_or(0),
                                    valueOr(member(item, "pdf_data"), "")}));
            ++saved;
        }
    }
    return Json{{"ok", true}, {"saved", saved}};
}

Json searchBank(db::Database& db, std::string_view search)
{
    const std::string year = textOrEmpty(member(store::resolveActiveYear(db), "name"));
    if (search.empty())
        return db.select(kListYear, Json::array({year}));

    std::string pattern = "%";
    pattern.append(lowerCase(search)).append("%");
    return db.select(kSearchYear, Json::array({year, pattern, pattern, pattern}));
}

Json deleteBankEntry(db::Database& db, const Json& id)
{
    db.execute("DELETE FROM bulletin_bank WHERE id=?", Json::array({id}));
    return Json{{"ok", true}};
}

}  // namespace kerovane::actions

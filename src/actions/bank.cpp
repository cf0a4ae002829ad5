/*
 * Archives report cards in the bulletin_bank table and reads them back. Saving resolves the open
 * year once, before any write, then upserts the items one by one. The two listings share a single
 * query builder and differ only in the columns they ask for, so their filter and order cannot
 * drift apart. Reading or deleting a single entry goes by id alone and does not look at the year.
 */
#include "actions/bank.h"

#include "common/error.h"
#include "common/text.h"
#include "common/values.h"
#include "database/database.h"
#include "store/years.h"

namespace kerovane::actions {

namespace {

// The conflict target needs a unique index on exactly these three columns. The year is not part of
// that key, so a card saved again is refiled under the year given now. created_at is left out of
// the update list, which is how it survives a second save.
constexpr std::string_view kUpsert =
    "INSERT INTO bulletin_bank (student_id, class_id, period, student_name, class_name, school_year, average, "
    "rank, pdf_data, created_at, updated_at) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP) "
    "ON CONFLICT(student_id, class_id, period) DO UPDATE SET student_name=excluded.student_name, "
    "class_name=excluded.class_name, school_year=excluded.school_year, average=excluded.average, "
    "rank=excluded.rank, pdf_data=excluded.pdf_data, updated_at=CURRENT_TIMESTAMP";

// Every column but pdf_data: what a list of the bank needs. The listing
// index of the schema holds exactly these, so a listing never reads a
// stored PDF.
constexpr std::string_view kListingColumns =
    "id, student_id, class_id, period, student_name, class_name, school_year, average, rank, created_at, updated_at";

// The active year's entries with `columns`, searched as searchBank says:
// the search and the stored texts compared with accents and case folded
// ("elodie" finds "Élodie"), the search's own % and _ taken as written.
Json selectYearEntries(db::Database& db, std::string_view search, std::string_view columns)
{
    // With no year name this filters on an empty school_year instead of listing every year.
    const std::string year = textOrEmpty(member(store::resolveActiveYear(db), "name"));
    std::string sql = "SELECT ";
    sql.append(columns).append(" FROM bulletin_bank WHERE school_year=?");
    // Values are bound by position: the year first, then the search pattern once for each of the
    // three LIKE tests.
    Json values = Json::array({year});
    if (!search.empty()) {
        sql += " AND (search_key(class_name) LIKE ? ESCAPE '\\' OR search_key(student_name) LIKE ? ESCAPE '\\' "
               "OR search_key(period) LIKE ? ESCAPE '\\')";
        std::string pattern = "%";
        // Escaping comes after folding, so the backslashes added here are not folded themselves. A
        // key of 5%_a becomes %5\%\_a%, where only the outer percent signs are wildcards.
        for (const char c : searchKey(search)) {
            if (c == '%' || c == '_' || c == '\\')
                pattern += '\\';
            pattern += c;
        }
        pattern += "%";
        for (int i = 0; i < 3; ++i)
            values.push_back(pattern);
    }
    sql += " ORDER BY class_name, period, rank DESC, student_name";
    return db.select(sql, values);
}

}  // namespace

Json saveToBank(db::Database& db, const Json& items)
{
    const Json activeYear = store::requireOpenYear(db);
    const std::string activeYearName = textOrEmpty(member(activeYear, "name"));

    size_t saved = 0;
    if (items.is_array()) {
        for (const Json& item : items) {
            const std::string year = activeYearName.empty() ? textOrEmpty(member(item, "school_year")) : activeYearName;
            // The values follow the column order of kUpsert, which fills both timestamps itself.
            // An average or rank that cannot be read is stored as 0.
            db.execute(kUpsert,
                       Json::array({memberOrNull(item, "student_id"), memberOrNull(item, "class_id"),
                                    memberOrNull(item, "period"), memberOrNull(item, "student_name"),
                                    memberOrNull(item, "class_name"), year, toNumber(member(item, "average"), 0.0),
                                    leadingInteger(member(item, "rank")).value_or(0),
                                    valueOr(member(item, "pdf_data"), "")}));
            // Counts items, not rows: two items for the same pupil, class and period count as 2
            // but leave one row.
            ++saved;
        }
    }
    return Json{{"ok", true}, {"saved", saved}};
}

Json searchBank(db::Database& db, std::string_view search)
{
    return selectYearEntries(db, search, "*");
}

Json listBank(db::Database& db, std::string_view search)
{
    return selectYearEntries(db, search, kListingColumns);
}

Json bankEntryPdf(db::Database& db, const Json& id)
{
    const Json rows = db.select("SELECT id, student_name, pdf_data FROM bulletin_bank WHERE id=?", Json::array({id}));
    if (rows.empty())
        throw Error("Ce bulletin n’est plus dans la banque.");
    return rows[0];
}

Json deleteBankEntry(db::Database& db, const Json& id)
{
    db.execute("DELETE FROM bulletin_bank WHERE id=?", Json::array({id}));
    return Json{{"ok", true}};
}

}  // namespace kerovane::actions

/*
 * Stores a batch of term records with one upsert per item, cleaning the texts of each item just
 * before it is written.
 */
#include "actions/term_records.h"

#include "actions/record_values.h"
#include "common/values.h"
#include "database/database.h"

namespace kerovane::actions {

Json saveTermRecords(db::Database& db, const Json& body)
{
    const Json& items = itemsOf(body);
    for (const Json& sent : items) {
        const Json item =
            withCleanTexts(sent, {{"conduct", TextLines::Single}, {"general_appreciation", TextLines::Multi}});
        // The conflict key is pupil, class and period; "excluded" is the row that could not be
        // inserted. An update replaces all four values, so an item sent without its conduct clears
        // the one saved before. The three key values go as received, with no fallback.
        db.execute("INSERT INTO term_records (student_id, class_id, period, conduct, absences, delays, "
                   "general_appreciation, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, CURRENT_TIMESTAMP) "
                   "ON CONFLICT (student_id, class_id, period) DO UPDATE SET conduct = excluded.conduct, "
                   "absences = excluded.absences, delays = excluded.delays, "
                   "general_appreciation = excluded.general_appreciation, updated_at = CURRENT_TIMESTAMP",
                   Json::array({asReceived(item, "student_id"), asReceived(item, "class_id"),
                                asReceived(item, "period"), valueOr(member(item, "conduct"), ""),
                                countValue(item, "absences"), countValue(item, "delays"),
                                valueOr(member(item, "general_appreciation"), "")}));
    }
    return okSaved(items.size());
}

}  // namespace kerovane::actions

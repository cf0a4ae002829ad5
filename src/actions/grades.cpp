/*
 * Saves grades one item at a time, each cleaned and then upserted on pupil, class, subject and
 * period. No transaction is opened here, so keeping or undoing the earlier items after a failure
 * is up to the caller.
 */
#include "actions/grades.h"

#include "actions/record_values.h"
#include "common/periods.h"
#include "common/values.h"
#include "database/database.h"

namespace kerovane::actions {

namespace {

// Turns a sent grade into a number or null. The conversion gets no fallback number, so text such
// as abc becomes null and is not mistaken for a grade of 0.
Json gradeValue(const Json& item)
{
    const Json* grade = member(item, "grade");
    if (grade == nullptr || grade->is_null() || (grade->is_string() && grade->get_ref<const std::string&>().empty()))
        return nullptr;
    const auto number = toNumber(grade, std::optional<double>());
    return number ? Json(*number) : Json(nullptr);
}

}  // namespace

Json saveGrades(db::Database& db, const Json& body)
{
    const Json& items = itemsOf(body);
    for (const Json& sent : items) {
        const Json item = withCleanTexts(sent, {{"observation", TextLines::Multi}});
        db.execute("INSERT INTO grades (student_id, class_id, subject_id, period, grade, observation, updated_at) "
                   "VALUES (?, ?, ?, ?, ?, ?, CURRENT_TIMESTAMP) "
                   "ON CONFLICT (student_id, class_id, subject_id, period) DO UPDATE SET grade = excluded.grade, "
                   "observation = excluded.observation, updated_at = CURRENT_TIMESTAMP",
                   Json::array({asReceived(item, "student_id"), asReceived(item, "class_id"),
                                asReceived(item, "subject_id"),
                                valueOr(member(item, "period"), std::string(kDefaultPeriod)), gradeValue(item),
                                valueOr(member(item, "observation"), "")}));
    }
    return okSaved(items.size());
}

}  // namespace kerovane::actions

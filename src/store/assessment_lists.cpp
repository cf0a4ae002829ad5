/*
 * Fills a year's assessment list, either from a fixed default or from another year's rows. Both
 * ways only insert, so rows the year already has stay.
 */
#include "store/assessment_lists.h"

#include "database/database.h"

namespace kerovane::store {

const Json& defaultAssessments()
{
    static const Json list = Json::parse(R"([
        {"title": "DS 1", "weight": 1},
        {"title": "DS 2", "weight": 1},
        {"title": "Examen", "weight": 2}
    ])");
    return list;
}

void addDefaultAssessments(db::Database& db, std::int64_t yearId)
{
    // Incremented before use, so sort_order runs from 1 and "Examen" gets 3.
    int order = 0;
    for (const Json& assessment : defaultAssessments())
        db.execute("INSERT INTO assessments (year_id, title, weight, sort_order) VALUES (?, ?, ?, ?)",
                   Json::array({yearId, assessment["title"], assessment["weight"], ++order}));
}

void copyAssessments(db::Database& db, std::int64_t fromYearId, std::int64_t toYearId)
{
    // Keeps each sort_order as it is; rows that share one are inserted by id, so their relative
    // order carries over.
    db.execute("INSERT INTO assessments (year_id, title, weight, sort_order) SELECT ?, title, weight, sort_order "
               "FROM assessments WHERE year_id = ? ORDER BY sort_order, id",
               Json::array({toYearId, fromYearId}));
}

}  // namespace kerovane::store

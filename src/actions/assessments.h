#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "common/json.h"

namespace kerovane::db {
class Database;
}

// The year's assessments (tests and exams, each a title and a weight) and
// the pupils' marks in them. Callers check the year lock first (the router
// does).
namespace kerovane::actions {

// The term grade of a subject from its marks, each with its assessment's
// weight: the weighted mean of the marks that are numbers, rounded to two
// decimals as grades are (an exact half away from zero); none when no mark
// is a number.
std::optional<double> weightedTermGrade(const std::vector<std::pair<Json, double>>& marks);

// POST /assessments {title, weight}: appended to the active year's list.
Json createAssessment(db::Database& db, const Json& activeYear, const Json& body);
// PUT /assessments/{id} {title?, weight?}.
Json updateAssessment(db::Database& db, const Json& id, const Json& body);
// POST /assessments/order {ids}: the active year's list in that order.
Json orderAssessments(db::Database& db, const Json& activeYear, const Json& body);
// DELETE /assessments/{id}: refused while it holds marks unless the body says
// {"confirm": true}; the term grades its marks counted in are computed again.
Json deleteAssessment(db::Database& db, const Json& id, const Json& body);

// POST /marks/bulk {items: [{student_id, class_id, subject_id, period,
// assessment_id, mark, observation}]}: each item sets one mark (an empty
// mark and observation remove it; text that is not a decimal number stores
// no mark), then the term grade of every pupil, subject and period touched is
// computed again from its marks, in the same transaction. All or nothing: an
// item refused leaves none saved. Returns ok and `saved`.
Json saveMarks(db::Database& db, const Json& body);

}  // namespace kerovane::actions

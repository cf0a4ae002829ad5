#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "common/json.h"

namespace kerovane::db {
class Database;
}

namespace kerovane::store {

// The term grade of a subject from its marks, each with its assessment's
// weight: the weighted mean of the marks that are numbers, rounded to two
// decimals as grades are (an exact half away from zero); none when no mark
// is a number.
std::optional<double> weightedTermGrade(const std::vector<std::pair<Json, double>>& marks);

// Writes the term grade of a pupil's subject in a period from its marks: their
// weighted mean, or no grade when none is a number or none is left. Called
// only where marks were, so that a subject that never had any keeps its typed
// grade.
void recomputeTermGrade(db::Database& db, const Json& studentId, const Json& classId, const Json& subjectId,
                        const Json& period);

// The same for many pupils' subjects at once (a whole test of a class): the
// marks of each class and period are read once.
struct TermGradeCell {
    Json student;
    Json schoolClass;
    Json subject;
    Json period;
};
void recomputeTermGrades(db::Database& db, const std::vector<TermGradeCell>& cells);

}  // namespace kerovane::store

#include "store/term_grades.h"

#include "common/decimal_rounding.h"
#include "common/values.h"
#include "database/database.h"

namespace kerovane::store {

std::optional<double> weightedTermGrade(const std::vector<std::pair<Json, double>>& marks)
{
    double sum = 0;
    double weights = 0;
    for (const auto& [mark, weight] : marks) {
        if (!mark.is_number() || !(weight > 0))
            continue;
        sum += mark.get<double>() * weight;
        weights += weight;
    }
    if (weights <= 0)
        return std::nullopt;
    return roundDecimals(sum / weights, 2);
}

void recomputeTermGrade(db::Database& db, const Json& studentId, const Json& classId, const Json& subjectId,
                        const Json& period)
{
    const Json cell = Json::array({studentId, classId, subjectId, period});
    const Json rows = db.select("SELECT m.mark, a.weight FROM marks m JOIN assessments a ON a.id = m.assessment_id "
                                "WHERE m.student_id = ? AND m.class_id = ? AND m.subject_id = ? AND m.period = ?",
                                cell);
    std::vector<std::pair<Json, double>> marks;
    for (const Json& row : rows)
        marks.emplace_back(row["mark"], toNumber(&row["weight"], 1.0));
    const std::optional<double> grade = weightedTermGrade(marks);
    const bool hadMarks = !rows.empty();
    // The marks of this subject are all gone: the grade they made goes too.
    if (!hadMarks) {
        db.execute("UPDATE grades SET grade = NULL, updated_at = CURRENT_TIMESTAMP WHERE student_id = ? AND "
                   "class_id = ? AND subject_id = ? AND period = ?",
                   cell);
        return;
    }
    Json values = cell;
    values.push_back(grade ? Json(*grade) : Json(nullptr));
    db.execute("INSERT INTO grades (student_id, class_id, subject_id, period, grade, observation, updated_at) "
               "VALUES (?, ?, ?, ?, ?, '', CURRENT_TIMESTAMP) "
               "ON CONFLICT (student_id, class_id, subject_id, period) DO UPDATE SET grade = excluded.grade, "
               "updated_at = CURRENT_TIMESTAMP",
               values);
}

}  // namespace kerovane::store

/*
 * Turns the weighted marks of a pupil's subject into the grade stored in the grades table. Both
 * entry points join marks to their assessments for the weights and end in writeTermGrade, which
 * computes the mean, then writes or clears the grade. One runs a query per cell; the other groups
 * cells by class and period, so that a group costs one read however many cells it holds.
 */
#include "store/term_grades.h"

#include <cmath>
#include <map>
#include <string>

#include "common/decimal_rounding.h"
#include "common/values.h"
#include "database/database.h"

namespace kerovane::store {

std::optional<double> weightedTermGrade(const std::vector<std::pair<Json, double>>& marks)
{
    double sum = 0;
    double weights = 0;
    for (const auto& [mark, weight] : marks) {
        // A mark that is not a number adds neither to the sum nor to the weights, so it does not
        // count as zero. The negated test also drops a NaN weight.
        if (!mark.is_number() || !(weight > 0))
            continue;
        sum += mark.get<double>() * weight;
        weights += weight;
    }
    if (weights <= 0)
        return std::nullopt;
    // A 12 of weight 1 and a 15 of weight 2 give 42 / 3 = 14.
    return roundDecimals(sum / weights, 2);
}

namespace {

using Marks = std::vector<std::pair<Json, double>>;

// `cell` must hold student, class, subject and period in that order: both statements bind it by
// position.
void writeTermGrade(db::Database& db, const Json& cell, const Marks& marks)
{
    const std::optional<double> grade = weightedTermGrade(marks);
    // The marks of this subject are all gone: the grade they made goes too.
    if (marks.empty()) {
        db.execute("UPDATE grades SET grade = NULL, updated_at = CURRENT_TIMESTAMP WHERE student_id = ? AND "
                   "class_id = ? AND subject_id = ? AND period = ?",
                   cell);
        return;
    }
    Json values = cell;
    values.push_back(grade ? Json(*grade) : Json(nullptr));
    // On conflict the stored observation is kept; the empty one goes only into a new row.
    db.execute("INSERT INTO grades (student_id, class_id, subject_id, period, grade, observation, updated_at) "
               "VALUES (?, ?, ?, ?, ?, '', CURRENT_TIMESTAMP) "
               "ON CONFLICT (student_id, class_id, subject_id, period) DO UPDATE SET grade = excluded.grade, "
               "updated_at = CURRENT_TIMESTAMP",
               values);
}

// The limit lies below 2^53, so the double holds the whole number exactly before the cast. 12.5,
// NaN and infinity are refused.
std::optional<std::int64_t> wholeId(const Json& value)
{
    const std::optional<double> number = toNumber(&value, std::optional<double>());
    if (!number || *number != std::trunc(*number) || std::abs(*number) > 9e15)
        return std::nullopt;
    return static_cast<std::int64_t>(*number);
}

}  // namespace

void recomputeTermGrade(db::Database& db, const Json& studentId, const Json& classId, const Json& subjectId,
                        const Json& period)
{
    const Json cell = Json::array({studentId, classId, subjectId, period});
    Marks marks;
    for (const Json& row : db.select("SELECT m.mark, a.weight FROM marks m JOIN assessments a ON a.id = "
                                     "m.assessment_id WHERE m.student_id = ? AND m.class_id = ? AND m.subject_id = ? "
                                     "AND m.period = ?",
                                     cell))
        marks.emplace_back(row["mark"], toNumber(&row["weight"], 1.0));
    writeTermGrade(db, cell, marks);
}

void recomputeTermGrades(db::Database& db, const std::vector<TermGradeCell>& cells)
{
    // Cells by class and period; one whose ids are not whole numbers is
    // computed on its own.
    std::map<std::pair<std::int64_t, std::string>, std::vector<const TermGradeCell*>> groups;
    for (const TermGradeCell& cell : cells) {
        const auto schoolClass = wholeId(cell.schoolClass);
        if (schoolClass && cell.period.is_string() && wholeId(cell.student) && wholeId(cell.subject))
            groups[{*schoolClass, cell.period.get<std::string>()}].push_back(&cell);
        else
            recomputeTermGrade(db, cell.student, cell.schoolClass, cell.subject, cell.period);
    }
    for (const auto& [key, members] : groups) {
        std::map<std::pair<std::int64_t, std::int64_t>, Marks> marks;
        // Reads the marks of the whole class for the period; only the requested cells are written
        // below.
        db.eachRow("SELECT m.student_id, m.subject_id, m.mark, a.weight FROM marks m JOIN assessments a ON a.id = "
                   "m.assessment_id WHERE m.class_id = ? AND m.period = ?",
                   Json::array({key.first, key.second}), [&](const db::RowReader& r) {
                       const Json weight = r.value(3);
                       marks[{r.integer(0), r.integer(1)}].emplace_back(r.value(2), toNumber(&weight, 1.0));
                   });
        static const Marks kNone;
        for (const TermGradeCell* cell : members) {
            // Both ids passed wholeId when the cell was grouped, so they are dereferenced
            // unchecked. A cell without marks gets kNone, which makes writeTermGrade clear its
            // grade.
            const auto found = marks.find({*wholeId(cell->student), *wholeId(cell->subject)});
            writeTermGrade(db, Json::array({cell->student, cell->schoolClass, cell->subject, cell->period}),
                           found != marks.end() ? found->second : kNone);
        }
    }
}

}  // namespace kerovane::store

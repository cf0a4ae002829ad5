/*
 * Turns rows of the window state into copies with Qt texts that pages can keep after the state is
 * replaced. The term grade is left to the core's function.
 */
#include "ui/frame/assessment_fields.h"

#include "actions/assessments.h"

namespace kerovane::ui {

std::vector<Assessment> assessmentsOf(const actions::WindowState& state)
{
    std::vector<Assessment> assessments;
    assessments.reserve(state.assessments.size());
    for (const actions::AssessmentRow& row : state.assessments)
        assessments.push_back({row.id, QString::fromStdString(row.title), row.weight});
    return assessments;
}

std::vector<Mark> marksOf(const actions::WindowState& state, std::int64_t classId, std::string_view period)
{
    std::vector<Mark> marks;
    // The state answers with positions in its own `marks`, so they are valid for this state only.
    for (const std::uint32_t i : state.marksOf(classId, period)) {
        const actions::MarkRow& row = state.marks[i];
        marks.push_back(
            {row.student_id, row.subject_id, row.assessment_id, row.mark, QString::fromStdString(row.observation)});
    }
    return marks;
}

// Goes through all the marks of the state. A 0 counts, a null does not: 12, 0 and null give 2.
int marksOfAssessment(const actions::WindowState& state, std::int64_t assessmentId)
{
    int count = 0;
    for (const actions::MarkRow& row : state.marks)
        count += row.assessment_id == assessmentId && !row.mark.is_null() ? 1 : 0;
    return count;
}

std::optional<double> weightedTermGrade(const std::vector<std::pair<Json, double>>& marks)
{
    return actions::weightedTermGrade(marks);
}

}  // namespace kerovane::ui

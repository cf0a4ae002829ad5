#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "actions/window_state.h"
#include "common/json.h"

namespace kerovane::ui {

// The assessments of the year (DS 1, DS 2, Examen) and the marks of a term
// as the pages read them from the window's state.

struct Assessment {
    std::int64_t id = 0;
    QString title;
    double weight = 1;
};

struct Mark {
    std::int64_t studentId = 0;
    std::int64_t subjectId = 0;
    std::int64_t assessmentId = 0;
    Json mark;  // a number, text as typed, or null
    QString observation;
};

// The active year's assessments, in their order.
std::vector<Assessment> assessmentsOf(const actions::WindowState& state);

// The marks of a class and term.
std::vector<Mark> marksOf(const actions::WindowState& state, std::int64_t classId, std::string_view period);

// Stored marks of the assessment across the year (a null mark is none).
int marksOfAssessment(const actions::WindowState& state, std::int64_t assessmentId);

// The term grade the file writes for these marks and weights (the core's
// own computation, so that what is shown while typing is what is saved):
// none when no mark is a number.
std::optional<double> weightedTermGrade(const std::vector<std::pair<Json, double>>& marks);

}  // namespace kerovane::ui

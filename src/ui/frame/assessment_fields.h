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

// The marks of a term (DS 1, DS 2, Examen) as the pages read them from the
// window's state. Every page goes through here, so that a year without
// assessments reads as an empty list everywhere.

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

// Whether this build's state carries assessments at all.
bool stateHasAssessments();

// The active year's assessments, in their order.
std::vector<Assessment> assessmentsOf(const actions::WindowState& state);

// The marks of a class and term.
std::vector<Mark> marksOf(const actions::WindowState& state, std::int64_t classId, std::string_view period);

// Stored marks of the assessment across the year (a null mark is none).
int marksOfAssessment(const actions::WindowState& state, std::int64_t assessmentId);

// The term grade the file writes for these marks and weights: none when no
// mark is a number.
std::optional<double> weightedTermGrade(const std::vector<std::pair<Json, double>>& marks);

}  // namespace kerovane::ui

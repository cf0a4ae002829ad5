#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "actions/window_state.h"
#include "common/json.h"

namespace kerovane::ui {

// An id of the window state as a number, the way ids are compared: 12 and "12"
// are the same id; a value that is not a whole number is no id.
std::optional<long long> idNumber(const Json& id);

struct RosterStudent {
    Json id;  // as the window state holds it
    long long key = 0;
    QString name;  // last name, a space and first name, trimmed
    QString matricule;  // empty when none
};

struct RosterSubject {
    Json id;
    long long key = 0;
    QString name;
    QString coefficient;  // as stored
};

// The pupils enrolled in the class in the active year, in the window state's
// pupil order (last name, then first name).
std::vector<RosterStudent> studentsOfClass(const actions::WindowState& state, const QString& classId);

// The subjects of the class, in the order received (order, then name).
std::vector<RosterSubject> subjectsOfClass(const actions::WindowState& state, const QString& classId);

// The class's id as a number, as the bulk saves send it; null when the
// window state has no such class.
Json classIdNumber(const actions::WindowState& state, const QString& classId);

// The captioned entries of a "Classe" select, and the class to show: the
// chosen one while it exists, else the first (empty when there is none).
struct ClassChoice {
    std::vector<std::pair<QString, QVariant>> options;
    QString chosen;
};
ClassChoice classChoice(const actions::WindowState& state, const QString& chosen);

}  // namespace kerovane::ui

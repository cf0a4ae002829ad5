#pragma once

#include <QString>

#include <string_view>

#include "common/json.h"

namespace kerovane::ui {

// What the pages draw from before any Snapshot has arrived: the default
// school, the interface's default settings, empty lists and an unnamed open
// year.
Json defaultState();

// A received Snapshot merged over the defaults: every member as received, the
// settings, the school and the active year overlaid field by field on their
// defaults, the two settings lists as the interface shows them.
Json stateFromSnapshot(Json snapshot);

// Whether the active year is closed (its is_closed reads as the number 1).
bool isYearClosed(const Json& state);

// The member `key` of the state when it is a list, else an empty list.
const Json& listOf(const Json& state, std::string_view key);

// A member written as text for a field or a label: numbers in their shortest
// form, text as it is, anything else (absent, null) as empty text. Unlike
// textOrEmpty, 0 stays "0".
QString fieldText(const Json& object, std::string_view key);

}  // namespace kerovane::ui

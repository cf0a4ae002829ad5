#pragma once

#include <string_view>

#include "common/json.h"

namespace kerovane::actions {

// What the window's pages draw from before any Snapshot has arrived: the
// default school, the default settings, empty lists and an unnamed open year.
Json defaultState();

// A received Snapshot merged over the defaults: every member as received, the
// settings, the school and the active year overlaid field by field on their
// defaults, the two settings lists as the customisation page shows them.
Json stateFromSnapshot(Json snapshot);

// Whether the state's active year is closed (its is_closed reads as 1).
bool isYearClosed(const Json& state);

// The member `key` of the state when it is a list, else an empty list.
const Json& listOf(const Json& state, std::string_view key);

}  // namespace kerovane::actions

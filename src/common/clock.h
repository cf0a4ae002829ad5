#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace kerovane {

using TimePoint = std::chrono::system_clock::time_point;

// The current instant. Tests pin it with setClockForTesting.
TimePoint now();
void setClockForTesting(std::optional<TimePoint> fixed);

// The calendar date of now() in UTC, YYYY-MM-DD (not the local date).
std::string todayDate();

// now() in UTC as YYYY-MM-DDTHH:MM:SS.sssZ.
std::string nowIsoMillis();

// The current four-digit year (UTC).
int currentYear();

}  // namespace kerovane

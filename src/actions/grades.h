#pragma once

#include "common/json.h"

namespace kerovane::db {
class Database;
}

// Callers check the year lock first (the router does).
namespace kerovane::actions {

// Saves each grade item in order (one per pupil, class, subject and period;
// a second save updates grade and observation and keeps created_at). An
// empty grade clears it; text that is not a decimal number stores no grade;
// no range check. Stops at the first item the database refuses: the items
// before it stay saved. Returns ok and `saved`, the number of items sent.
Json saveGrades(db::Database& db, const Json& body);

}  // namespace kerovane::actions

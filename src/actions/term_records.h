#pragma once

#include "common/json.h"

namespace kerovane::db {
class Database;
}

// Callers check the year lock first (the router does).
namespace kerovane::actions {

// Saves each term-record item in order (one per pupil, class and period,
// "Annuel" included; a second save updates it). Absences and delays are
// whole counts, never negative. Stops at the first item the database
// refuses: the items before it stay saved. Returns ok and `saved`, the number
// of items sent.
Json saveTermRecords(db::Database& db, const Json& body);

}  // namespace kerovane::actions

#pragma once

#include "common/json.h"

namespace kerovane::db {
class Database;
}

// Callers check the year lock first (the router does).
namespace kerovane::actions {

// A new subject of `class_id` (any class, of any year). Returns its row.
Json createSubject(db::Database& db, const Json& body);

// Changes name, coefficient, teacher and order; a subject never moves to
// another class. Returns the row, or null when no subject has that id.
Json updateSubject(db::Database& db, const Json& id, const Json& body);

// Deletes the subject and its grades.
Json deleteSubject(db::Database& db, const Json& id);

}  // namespace kerovane::actions

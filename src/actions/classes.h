#pragma once

#include "common/json.h"

namespace kerovane::db {
class Database;
}

// The record operations write without looking at the year lock: their caller
// checks it first (the router does, for every route under the lock).
namespace kerovane::actions {

// A new class of the active year (`activeYear` is its row). Returns the row.
Json createClass(db::Database& db, const Json& activeYear, const Json& body);

// Changes name, cycle and order; the class keeps its year. Returns the row,
// or null when no class has that id.
Json updateClass(db::Database& db, const Json& id, const Json& body);

// Deletes the class with its enrolments, subjects, grades and term records.
Json deleteClass(db::Database& db, const Json& id);

}  // namespace kerovane::actions

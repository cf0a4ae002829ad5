#pragma once

#include "common/json.h"

namespace kerovane::db {
class Database;
}

namespace kerovane::store {

// Fills the active year, when it has no class yet, with a sample a new user
// can try at once: the class "TERMINALE", its eight subjects and four pupils
// "001" to "004" enrolled in it. Returns {"ok": true}, or
// {"ok": true, "skipped": true} when the year already has a class and nothing
// was written. The year's closed state is not consulted.
//
// Throws the database's error when a statement fails; what ran before stays,
// for instance the class and its subjects when pupil "001" already exists.
Json seedDemoData(db::Database& db);

}  // namespace kerovane::store

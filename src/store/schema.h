#pragma once

namespace kerovane::db {
class Database;
}

namespace kerovane::store {

// The school a new file starts with, until the user names their own.
inline constexpr const char* kSampleSchoolName = "École Démo Excellence";

// Creates the tables that are missing, adds the columns older files lack
// (new columns come last), and seeds the school row, the settings row and a
// first academic year when they are missing. Running it again changes nothing.
// Throws kerovane::Error when a statement other than a column addition fails.
void ensureSchema(db::Database& db);

}  // namespace kerovane::store

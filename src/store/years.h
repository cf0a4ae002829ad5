#pragma once

#include <string>

#include "common/json.h"

namespace kerovane::db {
class Database;
}

namespace kerovane::store {

// The active year's row, repairing the flag (newest year) or creating
// "2025-2026" when needed.
Json resolveActiveYear(db::Database& db);

// The active year's row; throws the year-lock message when it is closed.
Json requireOpenYear(db::Database& db);

Json createYear(db::Database& db, const Json& body);  // POST /academic-years
Json activateYear(db::Database& db, const Json& id);  // POST /academic-years/{id}/activate
// Throws "Code de clôture incorrect." unless `code`, trimmed, is the school's
// closure code: what closeYear checks before it writes.
void requireClosureCode(db::Database& db, const Json& code);
Json closeYear(db::Database& db, const Json& id, const Json& code);  // POST /academic-years/{id}/close

Json saveSchool(db::Database& db, const Json& body);  // POST /school
Json recoverClosureCode(db::Database& db, const Json& answer);  // POST /school/recover-code

}  // namespace kerovane::store

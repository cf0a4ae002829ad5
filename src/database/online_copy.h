#pragma once

#include <filesystem>
#include <string>

namespace kerovane::db {

class Database;

// Writes a consistent copy of `source` to `destination` (a new file, any
// file of that name replaced) with SQLite's online backup API, while the
// connection stays open and usable. The copy is a single file in rollback
// journal mode, so it can be moved, opened or restored on its own. Throws
// DatabaseError when the engine refuses; a partly written destination may
// remain, which the caller removes.
void copyDatabaseTo(Database& source, const std::filesystem::path& destination);

// Replaces the whole content of the open database with the content of the
// database file `source`, in one write transaction of `destination`'s
// connection: either every page is replaced or nothing is. Statements
// prepared on that connection stay usable. Throws DatabaseError when the
// engine refuses (a locked file, say), the database being then unchanged.
void copyFileInto(const std::filesystem::path& source, Database& destination);

// Runs PRAGMA integrity_check on the file, opened read-only: empty text when
// the file is a whole, sound database holding at least one table, else what
// is wrong with it (the engine's findings, its refusal to open the file, or
// "aucune table").
std::string integrityProblem(const std::filesystem::path& file);

}  // namespace kerovane::db

#pragma once

#include "common/json.h"

namespace kerovane::db {
class Database;
}

namespace kerovane::actions {

// The routes of the safety copies, and the two operations that leave one
// before they change everything. Each runs outside any transaction: the
// online backup cannot read a connection that is writing.
//
// A copy that fails blocks the restores (nothing is changed, the message
// says why) but never the closure, whose answer then carries
// "copy_warning", the French message to show. A database that is not a file
// has no copies: the operations then run without one.

// GET /copies: {"folder": the folder or null, "copies": [newest first]}.
Json listSafetyCopies(db::Database& db);

// POST /copies, body {"reason": "manuelle" (default) or another reason of
// the file names}: the copy made, pruning done.
Json makeSafetyCopy(db::Database& db, const Json& body);

// POST /copies/restore, body {"name": a copy's file name}: the database
// replaced by that copy, the state it replaced copied first; answers
// {"ok": true, "restored": name, "copy": the copy of the replaced state}.
Json restoreSafetyCopy(db::Database& db, const Json& body);

// POST /backup/import: a copy, then the backup document restored (all or
// nothing); answers {"ok": true}.
Json importBackupAfterCopy(db::Database& db, const Json& document);

// POST /academic-years/{id}/close: the code checked, a copy, then the year
// closed in one transaction; the year's row, with "copy_warning" when the
// copy failed.
Json closeYearAfterCopy(db::Database& db, const Json& id, const Json& code);

}  // namespace kerovane::actions

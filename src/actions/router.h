#pragma once

#include <string>

#include "common/json.h"

namespace kerovane::store {
class Session;
}
namespace kerovane::db {
class Database;
}

namespace kerovane::actions {

// One request to the router: a path with an optional "?query", a method
// (empty means GET; matched case-insensitively) and a body (null means {}).
struct ActionRequest {
    std::string path;
    std::string method;
    Json body;
};

// The single entry point through which the interface reads and changes data.
// Opens the database through the session on first use, matches the route
// table in order and returns the route's result. Throws kerovane::Error with
// the French message to show ("Action locale non reconnue : GET /x", a lock
// refusal, a database error...).
Json dispatchAction(store::Session& session, const ActionRequest& request);

// The Snapshot of the active academic year (GET /bootstrap).
Json loadSnapshot(db::Database& db);

}  // namespace kerovane::actions

#pragma once

#include <span>
#include <string_view>

#include "actions/request.h"
#include "common/json.h"

namespace kerovane::db {
class Database;
}

namespace kerovane::actions {

// Whether a route refuses to run while the active academic year is closed.
// The router checks it before the route's first statement.
enum class YearLock { None, RequireOpenYear };

// The router runs each request as one transaction, so a request costs one
// disk sync; what ran before a failing statement is still committed, and
// nothing after it runs. A route that must leave the connection outside any
// transaction (switching foreign keys, rolling back on its own) says so.
enum class TransactionUse { PerRequest, OwnTransaction };

// What a route's handler receives.
struct RouteCall {
    db::Database& db;
    const Json& body;  // an object, {} when the request carried none
    std::string_view routePath;
    const QueryParameters& query;
    // The active year as the year lock found it (open); null for routes not
    // under the lock.
    Json activeYear;

    Json id() const { return pathId(routePath); }
    // The body's member, or null when it is absent.
    Json bodyMember(std::string_view name) const;
};

using RouteHandler = Json (*)(RouteCall&);

struct Route {
    std::string_view method;
    // "/classes" must equal the route path. "{id}" stands for the record id:
    // "/classes/{id}" matches every path that begins with "/classes/", and
    // "/academic-years/{id}/close" every path that begins with
    // "/academic-years/" and ends with "/close".
    std::string_view pattern;
    YearLock lock;
    RouteHandler run;
    TransactionUse transaction = TransactionUse::PerRequest;
};

bool matchesPattern(std::string_view pattern, std::string_view routePath);

// Every route, in the order in which they are tested.
std::span<const Route> routeTable();

// The first route with that (upper-case) method whose pattern matches the
// route path, or null.
const Route* findRoute(std::string_view method, std::string_view routePath);

}  // namespace kerovane::actions

#include "actions/router.h"

#include "actions/request.h"
#include "actions/route_table.h"
#include "common/error.h"
#include "common/text.h"
#include "database/database.h"
#include "store/session.h"
#include "store/years.h"

namespace kerovane::actions {

namespace {

Json runRoute(const Route& route, RouteCall& call)
{
    if (route.lock == YearLock::RequireOpenYear)
        call.activeYear = store::requireOpenYear(call.db);
    return route.run(call);
}

}  // namespace

Json dispatchAction(store::Session& session, const ActionRequest& request)
{
    db::Database& db = session.openDatabase();

    const std::string method = request.method.empty() ? std::string("GET") : upperCase(request.method);
    const SplitPath split = splitPath(request.path);
    const Route* route = findRoute(method, split.routePath);
    if (route == nullptr)
        throw Error("Action locale non reconnue : " + method + " " + split.routePath);

    static const Json kEmptyBody = Json::object();
    const QueryParameters query(split.queryText);
    RouteCall call{db, request.body.is_null() ? kEmptyBody : request.body, split.routePath, query, nullptr};

    if (route->transaction == TransactionUse::OwnTransaction)
        return runRoute(*route, call);

    // A writing request takes the write lock up front, so that another copy of
    // the program writing meanwhile makes it wait (busy timeout) instead of
    // failing when it turns from reading to writing.
    db::KeepWhatRanTransaction transaction(db, method == "GET" ? db::Lock::Deferred : db::Lock::Immediate);
    Json result = runRoute(*route, call);
    // Committed here rather than by the destructor, so that a failing commit
    // (disk full) fails the request instead of passing for a success.
    transaction.commit();
    return result;
}

}  // namespace kerovane::actions

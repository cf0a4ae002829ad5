#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include "actions/router.h"
#include "common/json.h"

namespace kerovane::store {
class Session;
}
namespace kerovane::shell {
class DatabaseWorker;
}

namespace kerovane::ui {

// The pages' road to the data: every request runs on the database worker and
// its answer comes back on the interface thread, through `context`, so the
// window never waits and a page that is gone gets no answer. Answers arrive
// in the order the requests were sent.
class RouterClient {
public:
    using Success = std::function<void(Json)>;
    // The failure's complete French message.
    using Failure = std::function<void(const QString&)>;
    using Job = std::function<Json(store::Session&)>;

    explicit RouterClient(shell::DatabaseWorker& worker);

    // Sends one request to the action router. Without `onFailure` a failed
    // request shows nothing and calls nothing.
    void send(actions::ActionRequest request, QObject* context, Success onSuccess, Failure onFailure = {});

    // Runs any work that needs the database itself (the demonstration data, a
    // Snapshot prepared for the frame).
    void run(Job job, QObject* context, Success onSuccess, Failure onFailure = {});

    // Lets go of a Snapshot on the database thread, where freeing its many
    // rows and photos does not hold up the window.
    void dispose(std::shared_ptr<const Json> state);

private:
    shell::DatabaseWorker& m_worker;
};

}  // namespace kerovane::ui

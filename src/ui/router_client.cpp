/*
 * Turns requests into jobs for the database worker and splits each result between two callbacks.
 * send() is a run() whose job dispatches the request.
 */
#include "ui/router_client.h"

#include "shell/database_worker.h"

namespace kerovane::ui {

RouterClient::RouterClient(shell::DatabaseWorker& worker) : m_worker(worker) {}

void RouterClient::send(actions::ActionRequest request, QObject* context, Success onSuccess, Failure onFailure)
{
    // The closure owns the request because the job runs after send() has returned.
    run([request = std::move(request)](store::Session& session) { return actions::dispatchAction(session, request); },
        context, std::move(onSuccess), std::move(onFailure));
}

void RouterClient::run(Job job, QObject* context, Success onSuccess, Failure onFailure)
{
    m_worker.post(std::move(job), context,
                  [onSuccess = std::move(onSuccess), onFailure = std::move(onFailure)](shell::JobResult& result) {
                      if (result.ok) {
                          if (onSuccess)
                              onSuccess(std::move(result.value));
                      } else if (onFailure) {
                          onFailure(result.error);
                      }
                  });
}

void RouterClient::dispose(std::shared_ptr<const Json> state)
{
    if (!state)
        return;
    // The rows are freed on the worker only if this is the last reference, so callers must drop
    // their own copies. No context or callback is passed, as nobody awaits an answer.
    m_worker.post(
        [state = std::move(state)](store::Session&) mutable {
            state.reset();
            return Json();
        },
        nullptr, nullptr);
}

}  // namespace kerovane::ui

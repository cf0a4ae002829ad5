#pragma once

#include <vector>

#include "actions/router.h"
#include "shell/worker_backend.h"

namespace kerovane::test {

// The application's Backend, keeping a copy of every request a page sends,
// so that a test can check what was sent, not only what was stored.
class RecordingBackend : public shell::WorkerBackend {
public:
    using WorkerBackend::WorkerBackend;

    void send(actions::ActionRequest request, QObject* context, Success onSuccess, Failure onFailure = {}) override
    {
        m_sent.push_back(request);
        WorkerBackend::send(std::move(request), context, std::move(onSuccess), std::move(onFailure));
    }

    const std::vector<actions::ActionRequest>& sent() const { return m_sent; }

private:
    std::vector<actions::ActionRequest> m_sent;
};

}  // namespace kerovane::test

#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "common/json.h"

namespace kerovane::store {
class Session;
}

namespace kerovane::shell {

// The answer of one job: its value, or the failure's message.
struct JobResult {
    bool ok = false;
    Json value;
    QString error;
};

// Owns the database session on a thread of its own, so the window never
// waits on a statement. Jobs run one after another in the order they were
// posted; each answer is delivered on the thread of its context object, and
// not at all when that object is gone by then.
class DatabaseWorker : public QObject {
    Q_OBJECT
public:
    using Job = std::function<Json(store::Session&)>;
    // The reply may move the value out: a Snapshot is too big to copy on the
    // interface thread.
    using Reply = std::function<void(JobResult&)>;

    // `file` replaces the per-user database file (tests).
    explicit DatabaseWorker(std::optional<std::filesystem::path> file = std::nullopt, QObject* parent = nullptr);
    ~DatabaseWorker() override;

    void post(Job job, QObject* context, Reply reply);

    // Closes the database on the worker thread and stops the thread. Waits for
    // the jobs already posted.
    void shutdown();

private:
    QThread m_thread;
    QObject* m_executor = nullptr;  // lives on m_thread
    std::optional<std::filesystem::path> m_file;
    std::unique_ptr<store::Session> m_session;  // used on m_thread only
    bool m_stopped = false;
};

}  // namespace kerovane::shell

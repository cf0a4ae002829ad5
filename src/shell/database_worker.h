#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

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
// posted.
//
// The worker object itself lives on the interface thread: answers are posted
// back to it, and only there is it decided whether the asking object still
// exists. Nothing on the database thread touches an object of the interface
// thread.
class DatabaseWorker : public QObject {
    Q_OBJECT
public:
    using Job = std::function<Json(store::Session&)>;
    // The reply may move the value out: a window state is too big to copy on the
    // interface thread.
    using Reply = std::function<void(JobResult&)>;

    // `file` replaces the per-user database file (tests, --db).
    explicit DatabaseWorker(std::optional<std::filesystem::path> file = std::nullopt, QObject* parent = nullptr);
    ~DatabaseWorker() override;

    // Runs `job` after every job posted before it. `reply` runs on the
    // interface thread with the answer, unless `context` is gone by then (or
    // either is null). A job that throws, whatever it throws, answers a
    // failure with a French message: a page never waits forever.
    void post(Job job, QObject* context, Reply reply);

    // Sends one report of a job under way to the interface thread; callable
    // from the job only, any number of times.
    using Report = std::function<void(Json)>;
    using ReportingJob = std::function<Json(store::Session&, const Report&)>;
    // Like post, for a long job that tells how far it is: `onReport` runs on
    // the interface thread with each report, in order and before `reply`,
    // unless `context` is gone by then.
    void post(ReportingJob job, QObject* context, Reply reply, std::function<void(Json)> onReport);

    // Waits for the jobs already posted, then copies the database's
    // write-ahead log into its file, so that the file alone holds every
    // change; the database stays open. Does nothing after shutdown().
    void checkpoint();

    // The day's safety copy is then left out of the database's opening, for
    // a later job to make (Session::makeDailyCopyIfDue): a window shows its
    // first state first, since copying a large file takes seconds. Takes
    // effect for a database not opened yet.
    void deferDailyCopy();

    // Closes the database on the worker thread and stops the thread. Waits for
    // the jobs already posted; their answers are no longer delivered.
    void shutdown();

    // The full path of the file the worker opens: the one it was given, or
    // the per-user default; nothing when the per-user folder is unknown.
    // Opens nothing, and may be called from any thread.
    std::optional<std::filesystem::path> databaseFile() const;

private:
    struct Pending {
        QPointer<QObject> context;
        Reply reply;
        std::function<void(Json)> onReport;
    };
    void deliver(std::uint64_t ticket, const std::shared_ptr<JobResult>& result);
    void deliverReport(std::uint64_t ticket, Json report);

    QThread m_thread;
    QObject* m_executor = nullptr;  // lives on m_thread
    std::optional<std::filesystem::path> m_file;
    std::unique_ptr<store::Session> m_session;  // used on m_thread only
    std::unordered_map<std::uint64_t, Pending> m_pending;  // interface thread only
    std::uint64_t m_nextTicket = 0;
    bool m_stopped = false;
};

}  // namespace kerovane::shell

#include "shell/database_worker.h"

#include <QMetaObject>

#include <exception>
#include <system_error>

#include "database/database_file.h"
#include "store/session.h"

namespace kerovane::shell {

namespace {

// What a page shows when a job failed with something that is not one of our
// errors (a bug, memory exhausted): better than waiting forever.
const char* const kUnexpectedFailure = "Erreur inattendue : l’opération n’a pas pu aboutir.";

}  // namespace

DatabaseWorker::DatabaseWorker(std::optional<std::filesystem::path> file, QObject* parent)
    : QObject(parent), m_file(std::move(file))
{
    m_thread.setObjectName(QStringLiteral("database"));
    m_executor = new QObject;
    m_executor->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_executor, &QObject::deleteLater);
    m_thread.start();
}

DatabaseWorker::~DatabaseWorker()
{
    shutdown();
}

void DatabaseWorker::post(Job job, QObject* context, Reply reply)
{
    post([job = std::move(job)](store::Session& session, const Report&) { return job(session); }, context,
         std::move(reply), nullptr);
}

void DatabaseWorker::post(ReportingJob job, QObject* context, Reply reply, std::function<void(Json)> onReport)
{
    if (m_stopped)
        return;
    std::uint64_t ticket = 0;
    if (context && (reply || onReport)) {
        ticket = ++m_nextTicket;
        m_pending.emplace(ticket, Pending{context, std::move(reply), std::move(onReport)});
    }
    QMetaObject::invokeMethod(
        m_executor,
        [this, job = std::move(job), ticket]() mutable {
            // Reports travel like answers: queued to the worker object, which
            // alone decides on the interface thread whether anyone listens.
            const Report report = [this, ticket](Json value) {
                if (ticket != 0)
                    QMetaObject::invokeMethod(
                        this,
                        [this, ticket, value = std::move(value)]() mutable { deliverReport(ticket, std::move(value)); },
                        Qt::QueuedConnection);
            };
            auto result = std::make_shared<JobResult>();
            try {
                if (!m_session)
                    m_session = m_file ? std::make_unique<store::Session>(*m_file) : std::make_unique<store::Session>();
                result->value = job(*m_session, report);
                result->ok = true;
            } catch (const std::exception& error) {
                result->error = QString::fromUtf8(error.what());
            } catch (...) {
                result->error = QString::fromUtf8(kUnexpectedFailure);
            }
            // The job's own captures (a released window state, say) are freed
            // here, on this thread.
            job = nullptr;
            if (ticket != 0)
                QMetaObject::invokeMethod(
                    this, [this, ticket, result] { deliver(ticket, result); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

std::optional<std::filesystem::path> DatabaseWorker::databaseFile() const
{
    std::error_code ec;
    if (m_file) {
        // Relative to the folder the program started in, as the session opens it.
        std::filesystem::path absolute = std::filesystem::absolute(*m_file, ec);
        return ec ? *m_file : absolute;
    }
    try {
        return db::databasePathForName(db::kDatabaseName, db::appConfigFolder());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void DatabaseWorker::deliver(std::uint64_t ticket, const std::shared_ptr<JobResult>& result)
{
    auto found = m_pending.find(ticket);
    if (found == m_pending.end())
        return;
    Pending pending = std::move(found->second);
    m_pending.erase(found);
    if (pending.context && pending.reply)
        pending.reply(*result);
}

void DatabaseWorker::deliverReport(std::uint64_t ticket, Json report)
{
    auto found = m_pending.find(ticket);
    if (found == m_pending.end() || !found->second.context || !found->second.onReport)
        return;
    // A copy: the handler may post new jobs, which changes the table.
    const std::function<void(Json)> onReport = found->second.onReport;
    onReport(std::move(report));
}

void DatabaseWorker::deferDailyCopy()
{
    post(
        [](store::Session& session) {
            session.deferDailyCopy();
            return Json();
        },
        nullptr, nullptr);
}

void DatabaseWorker::checkpoint()
{
    if (m_stopped)
        return;
    QMetaObject::invokeMethod(
        m_executor,
        [this] {
            try {
                if (m_session)
                    m_session->checkpoint();
            } catch (...) {
                // Not merged now (another connection is reading, say): the
                // log stays beside the file, and closing merges it.
            }
        },
        Qt::BlockingQueuedConnection);
}

void DatabaseWorker::shutdown()
{
    if (m_stopped)
        return;
    m_stopped = true;
    QMetaObject::invokeMethod(
        m_executor,
        [this] {
            if (m_session)
                m_session->close();
            m_session.reset();
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    m_pending.clear();
}

}  // namespace kerovane::shell

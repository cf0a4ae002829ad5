#include "shell/database_worker.h"

#include <QMetaObject>

#include "store/session.h"

namespace kerovane::shell {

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
    if (m_stopped)
        return;
    QPointer<QObject> guard(context);
    QMetaObject::invokeMethod(
        m_executor,
        [this, job = std::move(job), guard, reply = std::move(reply)]() mutable {
            auto result = std::make_shared<JobResult>();
            try {
                if (!m_session)
                    m_session = m_file ? std::make_unique<store::Session>(*m_file) : std::make_unique<store::Session>();
                result->value = job(*m_session);
                result->ok = true;
            } catch (const std::exception& error) {
                result->error = QString::fromUtf8(error.what());
            }
            if (!guard || !reply)
                return;
            QMetaObject::invokeMethod(
                guard.data(),
                [guard, reply = std::move(reply), result] {
                    if (guard)
                        reply(*result);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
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
}

}  // namespace kerovane::shell

/*
 * Starts the database worker, a backend over it and a frame over that backend, then turns the
 * event loop by hand until the first load is in. A reloaded state is had the same way: a job is
 * posted to the worker and its answer awaited in a local loop.
 */
#include "window/open_window.h"

#include <QCoreApplication>

#include "shell/database_worker.h"
#include "shell/worker_backend.h"
#include "store/session.h"
#include "ui/frame/app_frame.h"
#include "ui/pages/page_table.h"

namespace kerovane::bench {

OpenWindow::OpenWindow(const std::filesystem::path& file, ui::Dialogs& dialogs)
    : m_worker(std::make_unique<shell::DatabaseWorker>(file)),
      m_backend(std::make_unique<shell::WorkerBackend>(*m_worker)),
      m_frame(std::make_unique<ui::AppFrame>(*m_backend, dialogs, ui::kPages))
{
    m_frame->resize(1280, 820);
    m_frame->show();
    // As the application does.
    m_worker->deferDailyCopy();
    m_frame->load();
    while (m_frame->firstLoadPending())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

std::shared_ptr<const actions::WindowState> OpenWindow::reloadedState() const
{
    const auto prepared = m_frame->sharedState();
    // The job can only answer with Json, so the state travels in this shared slot, which is read
    // once done is set.
    auto next = std::make_shared<std::shared_ptr<const actions::WindowState>>();
    bool done = false;
    QObject context;
    m_worker->post(
        [prepared, next](store::Session&) {
            *next = std::make_shared<const actions::WindowState>(*prepared);
            return Json();
        },
        &context, [&done](shell::JobResult&) { done = true; });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return std::move(*next);
}

OpenWindow::~OpenWindow()
{
    // Members are destroyed only after this body, so the frame must be reset by hand to go before
    // the shutdown.
    m_frame.reset();
    m_worker->shutdown();
}

}  // namespace kerovane::bench

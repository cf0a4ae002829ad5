#include "shell/application.h"

#include "shell/database_worker.h"
#include "shell/main_window.h"
#include "shell/worker_backend.h"
#include "store/session.h"
#include "ui/frame/app_frame.h"
#include "ui/pages/page_table.h"
#include "ui/qt_dialogs.h"

namespace kerovane::shell {

Application::Application(std::optional<std::filesystem::path> databaseFile)
    : m_worker(std::make_unique<DatabaseWorker>(std::move(databaseFile))), m_dialogs(std::make_unique<ui::QtDialogs>()),
      m_backend(std::make_unique<WorkerBackend>(*m_worker))
{
}

Application::~Application()
{
    stop();
}

void Application::start()
{
    m_frame = new ui::AppFrame(*m_backend, *m_dialogs, ui::kPages);
    m_window = std::make_unique<MainWindow>(m_frame);
    m_window->show();
    m_window->activateWindow();
    // The database is opened by the first load, not before the window; the
    // day's copy waits until that state is on its way to the window.
    m_worker->deferDailyCopy();
    m_frame->load();
    reportDailyCopy();
}

void Application::reportDailyCopy()
{
    // Only a copy that failed is said.
    m_worker->post(
        [](store::Session& session) {
            session.makeDailyCopyIfDue();
            const auto& failure = session.dailyCopyFailure();
            return failure ? Json(*failure) : Json();
        },
        m_frame,
        [frame = m_frame](JobResult& result) {
            if (result.ok && result.value.is_string())
                frame->notifyFailure(QString::fromStdString(result.value.get<std::string>()));
        });
}

void Application::stop()
{
    if (m_worker)
        m_worker->shutdown();
}

void Application::commitData()
{
    if (m_worker)
        m_worker->checkpoint();
}

}  // namespace kerovane::shell

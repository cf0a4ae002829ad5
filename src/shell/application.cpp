#include "shell/application.h"

#include "shell/database_worker.h"
#include "shell/main_window.h"
#include "store/session.h"

namespace kerovane::shell {

Application::Application(std::optional<std::filesystem::path> databaseFile)
    : m_worker(std::make_unique<DatabaseWorker>(std::move(databaseFile)))
{
}

Application::~Application()
{
    stop();
}

void Application::start()
{
    m_window = std::make_unique<MainWindow>();
    m_window->show();
    m_window->activateWindow();
    // The database is opened by the first request, not before the window.
    m_worker->post(
        [](store::Session& session) {
            session.openDatabase();
            return Json();
        },
        this, nullptr);
}

void Application::stop()
{
    if (m_worker)
        m_worker->shutdown();
}

}  // namespace kerovane::shell

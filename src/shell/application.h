#pragma once

#include <QObject>

#include <filesystem>
#include <memory>
#include <optional>

namespace kerovane::shell {

class DatabaseWorker;
class MainWindow;

// What runs between start-up and the window's closing: the database worker
// and the main window with the interface in it.
class Application : public QObject {
    Q_OBJECT
public:
    explicit Application(std::optional<std::filesystem::path> databaseFile = std::nullopt);
    ~Application() override;

    // Creates and shows the main window.
    void start();
    // Closes the database; called once the event loop has ended.
    void stop();

    MainWindow* window() const { return m_window.get(); }
    DatabaseWorker* worker() const { return m_worker.get(); }

private:
    std::unique_ptr<DatabaseWorker> m_worker;
    std::unique_ptr<MainWindow> m_window;
};

}  // namespace kerovane::shell

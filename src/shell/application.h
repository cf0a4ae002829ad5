#pragma once

#include <QObject>

#include <filesystem>
#include <memory>
#include <optional>

namespace kerovane::ui {
class AppFrame;
class Dialogs;
class Backend;
}  // namespace kerovane::ui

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

    // Creates and shows the main window with the interface in it, which
    // loads the window state (opening the database, which makes the day's safety
    // copy) at once; a day's copy that failed is said in the toast.
    void start();
    // Closes the database; called once the event loop has ended.
    void stop();
    // The desktop session may end: waits for the jobs already posted and
    // makes the database file alone hold everything, the window staying open.
    void commitData();

    MainWindow* window() const { return m_window.get(); }
    DatabaseWorker* worker() const { return m_worker.get(); }
    ui::AppFrame* frame() const { return m_frame; }

private:
    // Shows in the toast why the day's safety copy could not be made.
    void reportDailyCopy();

    std::unique_ptr<DatabaseWorker> m_worker;
    std::unique_ptr<ui::Dialogs> m_dialogs;
    std::unique_ptr<ui::Backend> m_backend;
    std::unique_ptr<MainWindow> m_window;
    ui::AppFrame* m_frame = nullptr;  // owned by the window
};

}  // namespace kerovane::shell

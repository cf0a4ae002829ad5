#pragma once

#include <filesystem>
#include <memory>

namespace kerovane::actions {
struct WindowState;
}
namespace kerovane::shell {
class DatabaseWorker;
}
namespace kerovane::ui {
class AppFrame;
class Backend;
class Dialogs;
}  // namespace kerovane::ui

namespace kerovane::bench {

// The window on a prepared database file as a user starts it: the database
// on its own thread, the frame shown at 1280 × 820, its first load done.
class OpenWindow {
public:
    OpenWindow(const std::filesystem::path& file, ui::Dialogs& dialogs);
    // The frame goes first, then the worker finishes its jobs: no answer
    // reaches a frame that is gone.
    ~OpenWindow();

    ui::AppFrame& frame() const { return *m_frame; }
    shell::DatabaseWorker& worker() const { return *m_worker; }

    // A copy of the window's state made on the database thread, as a reload
    // after a change brings one, without reading the file: what the
    // interface thread then does with it is what is measured.
    std::shared_ptr<const actions::WindowState> reloadedState() const;

private:
    std::unique_ptr<shell::DatabaseWorker> m_worker;
    std::unique_ptr<ui::Backend> m_backend;
    std::unique_ptr<ui::AppFrame> m_frame;
};

}  // namespace kerovane::bench

#pragma once

#include <QString>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>
#include <string>

#include "actions/router.h"
#include "common/json.h"
#include "ui/support/scripted_dialogs.h"

class QPushButton;
class QWidget;

namespace kerovane::shell {
class DatabaseWorker;
}
namespace kerovane::ui {
class AppFrame;
class Backend;
class TextField;
}  // namespace kerovane::ui

namespace kerovane::test {

class RecordingBackend;

// A frame on a fresh temporary database with the real router, scripted
// dialogs, shown offscreen at the window's initial size.
class FrameFixture {
public:
    // `file` replaces the temporary database file (a path that cannot be
    // opened makes every load fail).
    explicit FrameFixture(std::optional<std::filesystem::path> file = std::nullopt, bool waitForFirstLoad = true);
    ~FrameFixture();

    ui::AppFrame& frame() const { return *m_frame; }
    ScriptedDialogs& dialogs() { return m_dialogs; }
    shell::DatabaseWorker& worker() const { return *m_worker; }
    const std::filesystem::path& databaseFile() const { return m_file; }

    // Every request the window has sent through its Backend, in order.
    const std::vector<actions::ActionRequest>& sent() const;

    // Runs SQL on the application's own connection (after every request
    // already sent) and returns the rows.
    Json sql(const std::string& statement, const Json& values = Json::array());
    // Runs a request through the router, as a page would, and returns its result.
    Json request(const std::string& path, const std::string& method = "GET", const Json& body = Json());

    // Opens a page as its navigation button does, and returns it.
    QWidget* open(const QString& key);
    // Reloads the window state and waits for it.
    void reload();
    // Waits until every request sent so far has been answered.
    void settle();

private:
    QTemporaryDir m_dir;
    std::filesystem::path m_file;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<shell::DatabaseWorker> m_worker;
    std::unique_ptr<RecordingBackend> m_backend;
    std::unique_ptr<ui::AppFrame> m_frame;
};

// A JSON value as text, for comparing in tests.
inline QString js(const Json& value)
{
    return QString::fromStdString(value.dump());
}

// Types text into a field as the keyboard would (accented letters too).
void typeText(QWidget* input, const QString& text);
// Replaces what a text field holds by typing.
void retype(ui::TextField* field, const QString& text);
// Clicks a button with the mouse.
void click(QPushButton* button);

}  // namespace kerovane::test

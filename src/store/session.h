#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "database/database.h"
#include "database/database_file.h"

namespace kerovane::store {

// The run's one database: the first openDatabase() loads the file and brings
// its schema up to date; later calls reuse it. A failure of that first
// opening is kept and every later call fails with the same message, until the
// program is started again, except when the file was only busy (another
// program held its lock for longer than the busy timeout): that failure says
// so in French, and the next call tries again.
//
// Not thread-safe: one thread (the application's database worker, or the
// command line) owns a Session.
class Session {
public:
    // Uses the application's file in the per-user configuration folder.
    Session();
    // Uses `file` instead (created if missing, in a folder that must exist):
    // tests and the command line.
    explicit Session(std::filesystem::path file);
    // The same with a shorter busy timeout, for tests that hold a lock.
    Session(std::filesystem::path file, std::chrono::milliseconds busyTimeout);
    ~Session();

    // The first opening of a day also leaves the day's safety copy beside
    // the file (see safety_copies.h); a copy that fails does not stop the
    // opening and is kept in dailyCopyFailure().
    db::Database& openDatabase();

    // Leaves the day's copy to makeDailyCopyIfDue() instead of the opening:
    // the window shows its first state first, since copying a large file
    // takes seconds.
    void deferDailyCopy() { m_dailyCopyDeferred = true; }
    // Makes the day's copy unless it was made, opening the database first.
    void makeDailyCopyIfDue();

    // Why this run's daily copy could not be made, in French; none when it
    // was made, was not due, or the database is not a file.
    const std::optional<std::string>& dailyCopyFailure() const { return m_dailyCopyFailure; }

    // Copies the write-ahead log into the file and empties it, the connection
    // staying open: the file alone then holds every change. Nothing when the
    // database is not open.
    void checkpoint();

    // Closes the connection, merging the write-ahead log into the file.
    void close();

private:
    void makeDailyCopy(db::Database& database);

    // None for the application's file in the per-user configuration folder,
    // which is looked for at the first opening, so that not finding it is
    // kept like any other failure of that opening.
    std::optional<std::filesystem::path> m_file;
    db::FolderUse m_folderUse = db::FolderUse::CreateMissing;
    std::chrono::milliseconds m_busyTimeout = db::Database::kBusyTimeout;
    std::unique_ptr<db::Database> m_database;
    std::optional<std::string> m_failure;
    std::optional<std::string> m_dailyCopyFailure;
    bool m_dailyCopyDeferred = false;
};

}  // namespace kerovane::store

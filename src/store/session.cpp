/*
 * Opens the run's database on first use and hands the same connection to later callers.
 * openDatabase() finds and opens the file, runs ensureSchema(), keeps the result and then makes
 * the daily copy unless that was deferred. A failed copy only leaves a message behind, while a
 * failed opening is thrown to the caller.
 */
#include "store/session.h"

#include <utility>

#include "common/clock.h"
#include "common/error.h"
#include "database/database_error.h"
#include "store/safety_copies.h"
#include "store/schema.h"

namespace kerovane::store {

namespace {

constexpr const char* kBusyMessage = "La base de données est occupée par un autre programme (une autre copie de "
                                     "Kerovane ?). Réessayez dans un instant.";

}  // namespace

Session::Session() = default;

// A bare name such as "a.db" gets the current folder in front; a path with a parent keeps it, even
// when relative.
Session::Session(std::filesystem::path file)
    : m_file((file.has_parent_path() ? file.parent_path() : std::filesystem::current_path()) / file.filename()),
      m_folderUse(db::FolderUse::MustExist)
{
}

Session::Session(std::filesystem::path file, std::chrono::milliseconds busyTimeout) : Session(std::move(file))
{
    m_busyTimeout = busyTimeout;
}

Session::~Session() = default;

db::Database& Session::openDatabase()
{
    if (m_database)
        return *m_database;
    if (m_failure)
        throw Error(*m_failure);
    try {
        const std::filesystem::path file =
            m_file ? *m_file : db::databasePathForName(db::kDatabaseName, db::appConfigFolder());
        auto database = db::openDatabaseFile(file, m_busyTimeout, m_folderUse);
        ensureSchema(*database);
        // Kept only once the schema is ready: if ensureSchema() throws, the local pointer releases
        // the connection and m_database stays empty.
        m_database = std::move(database);
    } catch (const db::DatabaseError& error) {
        // Leaves m_failure unset, which is what lets the next call try again.
        if (error.isBusy())
            throw Error(kBusyMessage);
        m_failure = error.what();
        throw Error(*m_failure);
    } catch (const std::exception& error) {
        m_failure = error.what();
        throw Error(*m_failure);
    }
    // Reached when the file has just been opened, including a reopening after close().
    if (!m_dailyCopyDeferred)
        makeDailyCopy(*m_database);
    return *m_database;
}

void Session::makeDailyCopyIfDue()
{
    makeDailyCopy(openDatabase());
}

void Session::makeDailyCopy(db::Database& database)
{
    const auto folder = copiesFolderOf(database);
    if (!folder)
        return;
    try {
        store::makeDailyCopyIfDue(database, *folder, now());
        m_dailyCopyFailure.reset();
    } catch (const std::exception& error) {
        m_dailyCopyFailure = error.what();
    }
}

void Session::checkpoint()
{
    if (m_database)
        m_database->select("PRAGMA wal_checkpoint(TRUNCATE)");
}

void Session::close()
{
    m_database.reset();
}

}  // namespace kerovane::store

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

Session::Session() : m_bridge(std::make_unique<db::Bridge>()), m_name(db::kDatabaseName)
{
}

Session::Session(std::filesystem::path file)
    : m_bridge(
          std::make_unique<db::Bridge>(file.has_parent_path() ? file.parent_path() : std::filesystem::current_path(),
                                       db::FolderUse::MustExist)),
      m_name("sqlite:" + file.filename().string())
{
}

Session::Session(std::filesystem::path file, std::chrono::milliseconds busyTimeout) : Session(std::move(file))
{
    m_bridge->setBusyTimeout(busyTimeout);
}

Session::~Session() = default;

db::Database& Session::openDatabase()
{
    if (m_database)
        return *m_database;
    if (m_failure)
        throw Error(*m_failure);
    try {
        m_bridge->load(m_name);
        db::Database& database = m_bridge->get(m_name);
        ensureSchema(database);
        m_database = &database;
    } catch (const db::DatabaseError& error) {
        m_bridge->close();
        if (error.isBusy())
            throw Error(kBusyMessage);
        m_failure = error.what();
        throw Error(*m_failure);
    } catch (const std::exception& error) {
        m_failure = error.what();
        m_bridge->close();
        throw Error(*m_failure);
    }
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
    m_database = nullptr;
    m_bridge->close();
}

}  // namespace kerovane::store

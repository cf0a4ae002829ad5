#include "store/session.h"

#include "common/error.h"
#include "store/schema.h"

namespace kerovane::store {

Session::Session() : m_bridge(std::make_unique<db::Bridge>()), m_name(db::kDatabaseName)
{
}

Session::Session(std::filesystem::path file)
    : m_bridge(
          std::make_unique<db::Bridge>(file.has_parent_path() ? file.parent_path() : std::filesystem::current_path())),
      m_name("sqlite:" + file.filename().string())
{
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
        return database;
    } catch (const std::exception& error) {
        m_failure = error.what();
        m_bridge->close();
        throw Error(*m_failure);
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

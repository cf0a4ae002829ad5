#include "database/online_copy.h"

#include <sqlite3.h>

#include <memory>

#include "database/database.h"
#include "database/database_error.h"

namespace kerovane::db {

namespace {

struct CloseConnection {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, CloseConnection>;

Connection openRaw(const std::filesystem::path& file, int flags)
{
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file.string().c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    Connection connection(raw);
    if (rc != SQLITE_OK) {
        const int extended = raw ? sqlite3_extended_errcode(raw) : rc;
        throw DatabaseError(extended, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
    }
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, static_cast<int>(Database::kBusyTimeout.count()));
    return connection;
}

[[noreturn]] void failOn(sqlite3* db)
{
    throw DatabaseError(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
}

// Copies every page in one step: the source is read in one read transaction
// and the destination written in one write transaction, so neither sees a
// state in between. A busy or locked answer is retried by the busy timeout
// of the connections, not here.
void runBackup(sqlite3* destination, sqlite3* source)
{
    sqlite3_backup* backup = sqlite3_backup_init(destination, "main", source, "main");
    if (backup == nullptr)
        failOn(destination);
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE) {
        if (stepped == SQLITE_BUSY || stepped == SQLITE_LOCKED)
            throw DatabaseError(stepped, sqlite3_errstr(stepped));
        failOn(destination);
    }
    if (finished != SQLITE_OK)
        failOn(destination);
}

void runPlain(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        failOn(db);
}

}  // namespace

void copyDatabaseTo(Database& source, const std::filesystem::path& destination)
{
    std::error_code ignored;
    std::filesystem::remove(destination, ignored);
    Connection target = openRaw(destination, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    runBackup(target.get(), source.handle());
    // The source's write-ahead-log mode travels in the copied header; a copy
    // must not depend on side files.
    runPlain(target.get(), "PRAGMA journal_mode = DELETE");
    if (sqlite3_close(target.release()) != SQLITE_OK)
        throw DatabaseError(SQLITE_ERROR, "close failed");
}

void copyFileInto(const std::filesystem::path& source, Database& destination)
{
    Connection from = openRaw(source, SQLITE_OPEN_READONLY);
    runBackup(destination.handle(), from.get());
}

std::string integrityProblem(const std::filesystem::path& file)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return "fichier absent";
    try {
        Connection connection = openRaw(file, SQLITE_OPEN_READONLY);
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(connection.get(), "PRAGMA integrity_check", -1, &raw, nullptr) != SQLITE_OK)
            failOn(connection.get());
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
        std::string findings;
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
            const std::string line = text ? text : "";
            if (line == "ok")
                continue;
            if (!findings.empty())
                findings += "; ";
            findings += line;
        }
        if (rc != SQLITE_DONE)
            failOn(connection.get());
        if (!findings.empty())
            return findings;
        // An emptied file passes the check: it is a sound database without
        // anything in it, which no copy of ours ever is.
        if (sqlite3_prepare_v2(connection.get(), "SELECT COUNT(*) FROM sqlite_schema", -1, &raw, nullptr) != SQLITE_OK)
            failOn(connection.get());
        statement.reset(raw);
        if (sqlite3_step(statement.get()) != SQLITE_ROW)
            failOn(connection.get());
        if (sqlite3_column_int64(statement.get(), 0) == 0)
            return "aucune table";
        return findings;
    } catch (const DatabaseError& refusal) {
        return refusal.what();
    }
}

}  // namespace kerovane::db

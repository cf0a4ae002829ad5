#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/json.h"
#include "common/protected_files.h"
#include "database/database_error.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kerovane::db {

// One row of a statement being stepped, read column by column without
// building a JSON object: for results too large to hold as JSON trees.
class RowReader {
public:
    explicit RowReader(sqlite3_stmt* statement) : m_statement(statement) { }
    std::int64_t integer(int column) const;
    // Text as stored; empty for NULL (and for a BLOB, which no text column holds).
    std::string text(int column) const;
    // The cell as Database::select reads it.
    Json value(int column) const;
    bool isNull(int column) const;

private:
    sqlite3_stmt* m_statement;
};

struct ExecuteResult {
    std::int64_t rowsAffected = 0;
    std::int64_t lastInsertId = 0;
};

// One SQLite connection with the settings every connection gets, and a cache
// of up to 100 prepared statements keyed by their SQL text.
//
// Values: a JSON number is bound as REAL (whole numbers too), a boolean as the
// text "true"/"false", a list or object as its compact JSON text, a string as
// TEXT, null as NULL. Read values follow each cell's storage class: INTEGER
// gives a JSON integer, REAL a float, TEXT a string, BLOB a list of byte
// values, NULL null. A row is an object in column order; when two result
// columns share a name the member stays at the first position and holds the
// last value.
//
// Failures throw DatabaseError with the text
// "error returned from database: (code: N) message".
class Database {
public:
    enum class OpenMode { ExistingOnly, CreateIfMissing };

    // How long a statement that finds the file locked by another connection
    // retries before it fails with code 5.
    static constexpr std::chrono::milliseconds kBusyTimeout{5000};

    // Opens the file and applies the connection settings (extended result
    // codes, the busy timeout, foreign keys on). Only tests shorten the
    // busy timeout.
    Database(const std::filesystem::path& file, OpenMode mode, std::chrono::milliseconds busyTimeout = kBusyTimeout);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    ExecuteResult execute(std::string_view sql, const Json& values = Json::array());
    Json select(std::string_view sql, const Json& values = Json::array());
    // Steps through the result, handing each row to `row` as it comes.
    void eachRow(std::string_view sql, const Json& values, const std::function<void(const RowReader&)>& row);

    // Runs a statement without values whose failure does not matter.
    void executeIgnoringErrors(std::string_view sql) noexcept;

    bool inTransaction() const;

    const std::filesystem::path& file() const { return m_file; }
    sqlite3* handle() const { return m_db; }

    static constexpr size_t kStatementCacheSize = 100;

private:
    struct CachedStatement;
    sqlite3_stmt* prepare(std::string_view sql);
    void bindAll(sqlite3_stmt* statement, const Json& values);
    [[noreturn]] void fail() const;

    sqlite3* m_db = nullptr;
    std::filesystem::path m_file;
    // The file and its journal, -wal and -shm files, while the connection
    // is open: no output of the program may replace them.
    std::vector<ProtectedFile> m_protected;
    // Most recently used first.
    std::list<std::pair<std::string, sqlite3_stmt*>> m_lru;
    std::unordered_map<std::string_view, decltype(m_lru)::iterator> m_cache;
};

// When a transaction takes the write lock: at its first write (Deferred), or
// at once (Immediate), so that a transaction that reads before it writes
// waits for another connection's writer instead of failing in between.
enum class Lock { Deferred, Immediate };

// All or nothing: everything the scope ran is rolled back unless commit() is
// called. A commit that fails rolls back too, and throws.
class Transaction {
public:
    explicit Transaction(Database& db, Lock lock = Lock::Deferred);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Database& m_db;
    bool m_open = false;
};

// The statements of one request as one transaction, so a request costs one
// disk sync instead of one per statement, with the outcome of running them
// one by one: a statement that failed changed nothing, and those that ran
// before it are kept, also when the scope ends by an exception. Call
// commit() on success so that a failing commit (disk full) is reported.
class KeepWhatRanTransaction {
public:
    explicit KeepWhatRanTransaction(Database& db, Lock lock);
    ~KeepWhatRanTransaction();
    KeepWhatRanTransaction(const KeepWhatRanTransaction&) = delete;
    KeepWhatRanTransaction& operator=(const KeepWhatRanTransaction&) = delete;

    void commit();

private:
    Transaction m_transaction;
};

// The first row, or null when the result is empty.
Json selectFirstRow(Database& db, std::string_view sql, const Json& values = Json::array());

}  // namespace kerovane::db

#include "database/database.h"

#include <sqlite3.h>

#include <cmath>

#include "common/collation.h"
#include "common/text.h"

namespace kerovane::db {

namespace {

[[noreturn]] void failWith(sqlite3* db, int code)
{
    const int extended = db ? sqlite3_extended_errcode(db) : code;
    const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    throw DatabaseError(extended, message ? message : "");
}

int compareFrenchTexts(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    return compareFrench(std::string_view(static_cast<const char*>(a), static_cast<size_t>(lengthA)),
                         std::string_view(static_cast<const char*>(b), static_cast<size_t>(lengthB)));
}

void searchKeyOf(sqlite3_context* context, int, sqlite3_value** values)
{
    if (sqlite3_value_type(values[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
    const std::string key =
        searchKey(std::string_view(text ? text : "", static_cast<size_t>(sqlite3_value_bytes(values[0]))));
    sqlite3_result_text(context, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

}  // namespace

Database::Database(const std::filesystem::path& file, OpenMode mode, std::chrono::milliseconds busyTimeout)
    : m_file(file)
{
    const int flags =
        SQLITE_OPEN_READWRITE | (mode == OpenMode::CreateIfMissing ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(file.string().c_str(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const int extended = m_db ? sqlite3_extended_errcode(m_db) : rc;
        const std::string message = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw DatabaseError(extended, message);
    }
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::filesystem::path side = file;
        side += suffix;
        m_protected.emplace_back(side);
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, static_cast<int>(busyTimeout.count()));
    // Lists of people are read in French alphabetical order
    // ("ORDER BY last_name COLLATE french"). Only queries use it: the
    // schema never names it, so any other SQLite program still reads the file.
    sqlite3_create_collation_v2(m_db, "french", SQLITE_UTF8, nullptr, &compareFrenchTexts, nullptr);
    // search_key(text): accents and case folded, so that a search for
    // "elodie" finds "Élodie" (SQLite's lower() and LIKE fold A to Z only).
    sqlite3_create_function_v2(m_db, "search_key", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               &searchKeyOf, nullptr, nullptr, nullptr);
    try {
        execute("PRAGMA foreign_keys = ON");
        // Reads served from the mapped file instead of copied through the
        // page cache: a year's lists come back several times faster. A
        // decade of photos and cards makes a file of over a gigabyte whose
        // newest year lies at its end, so the whole of it is mapped (up to
        // SQLite's own limit; only the pages read take memory). Ignored where
        // the platform cannot map the file.
        execute("PRAGMA mmap_size = 2147418112");
    } catch (...) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw;
    }
}

Database::~Database()
{
    for (auto& entry : m_lru)
        sqlite3_finalize(entry.second);
    if (m_db)
        sqlite3_close_v2(m_db);
}

void Database::fail() const
{
    failWith(m_db, SQLITE_ERROR);
}

sqlite3_stmt* Database::prepare(std::string_view sql)
{
    if (auto it = m_cache.find(sql); it != m_cache.end()) {
        m_lru.splice(m_lru.begin(), m_lru, it->second);
        return it->second->second;
    }
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
    if (rc != SQLITE_OK)
        failWith(m_db, rc);
    if (statement == nullptr)
        return nullptr;  // only comments or white space
    m_lru.emplace_front(std::string(sql), statement);
    m_cache.emplace(m_lru.front().first, m_lru.begin());
    if (m_lru.size() > kStatementCacheSize) {
        auto& last = m_lru.back();
        m_cache.erase(last.first);
        sqlite3_finalize(last.second);
        m_lru.pop_back();
    }
    return statement;
}

void Database::bindAll(sqlite3_stmt* statement, const Json& values)
{
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (!values.is_array())
        return;
    int index = 1;
    for (const auto& value : values) {
        int rc = SQLITE_OK;
        switch (value.type()) {
        case Json::value_t::null:
        case Json::value_t::discarded:
            rc = sqlite3_bind_null(statement, index);
            break;
        case Json::value_t::boolean:
            rc = sqlite3_bind_text(statement, index, value.get<bool>() ? "true" : "false", -1, SQLITE_STATIC);
            break;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: {
            const double number = value.get<double>();
            rc = std::isfinite(number) ? sqlite3_bind_double(statement, index, number)
                                       : sqlite3_bind_null(statement, index);
            break;
        }
        case Json::value_t::string: {
            const auto& text = value.get_ref<const std::string&>();
            rc = sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
            break;
        }
        case Json::value_t::array:
        case Json::value_t::object:
        case Json::value_t::binary: {
            const std::string text = value.dump();
            rc = sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        }
        if (rc != SQLITE_OK && rc != SQLITE_RANGE)
            failWith(m_db, rc);
        ++index;
    }
}

namespace {

// Leaves the statement reset, whatever happens, so it can be reused and does
// not hold a read transaction open.
struct ResetOnExit {
    sqlite3_stmt* statement;
    ~ResetOnExit() { sqlite3_reset(statement); }
};

Json columnValue(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return static_cast<std::int64_t>(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)));
    }
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(statement, column));
        const int size = sqlite3_column_bytes(statement, column);
        Json list = Json::array();
        for (int i = 0; i < size; ++i)
            list.push_back(static_cast<int>(bytes[i]));
        return list;
    }
    default:
        return nullptr;
    }
}

}  // namespace

ExecuteResult Database::execute(std::string_view sql, const Json& values)
{
    sqlite3_stmt* statement = prepare(sql);
    ExecuteResult result;
    if (statement == nullptr) {
        result.lastInsertId = sqlite3_last_insert_rowid(m_db);
        return result;
    }
    bindAll(statement, values);
    ResetOnExit reset{statement};
    const auto totalBefore = sqlite3_total_changes64(m_db);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        fail();
    // sqlite3_changes keeps the count of the last statement that changed rows,
    // so a statement that changed none must not report it.
    result.rowsAffected = sqlite3_total_changes64(m_db) == totalBefore ? 0 : sqlite3_changes64(m_db);
    result.lastInsertId = sqlite3_last_insert_rowid(m_db);
    return result;
}

void Database::eachRow(std::string_view sql, const Json& values, const std::function<void(const RowReader&)>& row)
{
    sqlite3_stmt* statement = prepare(sql);
    if (statement == nullptr)
        return;
    bindAll(statement, values);
    ResetOnExit reset{statement};
    const RowReader reader(statement);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        row(reader);
    if (rc != SQLITE_DONE)
        fail();
}

std::int64_t RowReader::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

std::string RowReader::text(int column) const
{
    if (sqlite3_column_type(m_statement, column) == SQLITE_NULL)
        return {};
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return bytes ? std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(m_statement, column))) : std::string();
}

Json RowReader::value(int column) const
{
    return columnValue(m_statement, column);
}

bool RowReader::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

Json Database::select(std::string_view sql, const Json& values)
{
    Json rows = Json::array();
    sqlite3_stmt* statement = prepare(sql);
    if (statement == nullptr)
        return rows;
    bindAll(statement, values);
    ResetOnExit reset{statement};
    const int columns = sqlite3_column_count(statement);

    // Each distinct name once, in order of first appearance; a repeated name
    // writes into the member of its first appearance (the last value wins).
    std::vector<std::string> names;
    std::vector<size_t> memberOf(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) {
        const char* name = sqlite3_column_name(statement, c);
        const std::string text = name ? name : "";
        size_t index = 0;
        while (index < names.size() && names[index] != text)
            ++index;
        if (index == names.size())
            names.push_back(text);
        memberOf[static_cast<size_t>(c)] = index;
    }

    // Rows are built in place (no lookup per member, no regrowth): large
    // results such as a year's grades are read in one go.
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        Json row(Json::value_t::object);
        auto& members = row.get_ref<Json::object_t&>();
        members.reserve(names.size());
        for (int c = 0; c < columns; ++c) {
            const size_t index = memberOf[static_cast<size_t>(c)];
            if (index == members.size())
                members.emplace_back(names[index], columnValue(statement, c));
            else
                (members.begin() + static_cast<std::ptrdiff_t>(index))->second = columnValue(statement, c);
        }
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
        fail();
    return rows;
}

void Database::executeIgnoringErrors(std::string_view sql) noexcept
{
    try {
        execute(sql);
    } catch (...) {
    }
}

bool Database::inTransaction() const
{
    return sqlite3_get_autocommit(m_db) == 0;
}

Json selectFirstRow(Database& db, std::string_view sql, const Json& values)
{
    Json rows = db.select(sql, values);
    if (rows.empty())
        return nullptr;
    return std::move(rows.front());
}

Transaction::Transaction(Database& db, Lock lock) : m_db(db)
{
    // Inside a transaction already (a request's), the outer one decides.
    if (!m_db.inTransaction()) {
        m_db.execute(lock == Lock::Immediate ? "BEGIN IMMEDIATE" : "BEGIN");
        m_open = true;
    }
}

Transaction::~Transaction()
{
    if (m_open && m_db.inTransaction())
        m_db.executeIgnoringErrors("ROLLBACK");
}

void Transaction::commit()
{
    if (!m_open)
        return;
    if (m_db.inTransaction())
        m_db.execute("COMMIT");  // on failure the destructor rolls back
    m_open = false;
}

KeepWhatRanTransaction::KeepWhatRanTransaction(Database& db, Lock lock) : m_transaction(db, lock)
{
}

KeepWhatRanTransaction::~KeepWhatRanTransaction()
{
    try {
        m_transaction.commit();
    } catch (...) {
        // The caller is already reporting a failure of its own; what the
        // commit could not keep is rolled back by the transaction.
    }
}

void KeepWhatRanTransaction::commit()
{
    m_transaction.commit();
}

}  // namespace kerovane::db

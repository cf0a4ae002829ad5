#include "store/backup.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

#include "common/clock.h"
#include "common/error.h"
#include "common/json_reader.h"
#include "common/json_stream.h"
#include "common/safe_file.h"
#include "common/values.h"
#include "database/database.h"
#include "store/backup_check.h"
#include "store/schema.h"

namespace kerovane::store {

namespace {

constexpr std::string_view kInvalidDocument = "Fichier de sauvegarde invalide.";

// Parents before the tables that reference them: the order of the document
// and of the refill.
constexpr std::array<std::string_view, 12> kInsertionOrder = {"schools",      "academic_years", "assessments",
                                                              "classes",      "students",       "enrollments",
                                                              "subjects",     "grades",         "marks",
                                                              "term_records", "bulletin_bank",  "bulletin_settings"};

// Referencing tables before their parents.
constexpr std::array<std::string_view, 12> kDeletionOrder = {"bulletin_bank",  "term_records",      "marks",
                                                             "grades",         "subjects",          "enrollments",
                                                             "students",       "classes",           "assessments",
                                                             "academic_years", "bulletin_settings", "schools"};

std::string quotedIdentifier(std::string_view identifier)
{
    std::string out = "\"";
    for (char c : identifier) {
        out += c;
        if (c == '"')
            out += '"';
    }
    out += '"';
    return out;
}

// The columns the database itself reports for the table: the only names that
// may ever reach an INSERT, whatever the document holds.
std::set<std::string, std::less<>> tableColumns(db::Database& db, std::string_view table)
{
    std::set<std::string, std::less<>> names;
    for (const auto& row : db.select("SELECT name FROM pragma_table_info(?)", Json::array({table})))
        if (const Json* name = member(row, "name"); name && name->is_string())
            names.insert(name->get<std::string>());
    return names;
}

void insertRows(db::Database& db, std::string_view table, const Json& rows)
{
    const auto columns = tableColumns(db, table);
    const std::string head = "INSERT INTO " + quotedIdentifier(table) + " (";
    std::string sql;
    std::string placeholders;
    for (const auto& entry : rows) {
        if (!entry.is_object())
            continue;
        sql = head;
        placeholders.clear();
        // One value per row is held twice at a time (document and binding),
        // never the whole table.
        Json values = Json::array();
        for (const auto& [key, value] : entry.items()) {
            if (!columns.contains(key))
                continue;
            if (!values.empty()) {
                sql += ", ";
                placeholders += ", ";
            }
            sql += quotedIdentifier(key);
            placeholders += '?';
            values.push_back(value);
        }
        if (values.empty())
            continue;
        sql += ") VALUES (";
        sql += placeholders;
        sql += ')';
        // Rows with the same column list share one cached prepared statement.
        db.execute(sql, values);
    }
}

// The tables are emptied and refilled in an order that breaks references in
// between; enforcement comes back on whatever happens.
class ForeignKeysOff {
public:
    explicit ForeignKeysOff(db::Database& db) : m_db(db) { m_db.execute("PRAGMA foreign_keys = OFF"); }
    ~ForeignKeysOff() { m_db.executeIgnoringErrors("PRAGMA foreign_keys = ON"); }
    ForeignKeysOff(const ForeignKeysOff&) = delete;
    ForeignKeysOff& operator=(const ForeignKeysOff&) = delete;

private:
    db::Database& m_db;
};

// Enforcement is off during the refill, so a document whose rows point at
// rows it lacks (enrolments of pupils it does not hold) would be restored as
// it stands and break every later cascade: such a document is refused.
// The tables are checked in the document's order, so the message names the
// first one a reader of the file would meet.
void requireIntactReferences(db::Database& db)
{
    for (const auto table : kInsertionOrder) {
        const Json broken =
            db::selectFirstRow(db, "SELECT parent FROM pragma_foreign_key_check(?) LIMIT 1", Json::array({table}));
        if (!broken.is_null())
            throw Error("Fichier de sauvegarde invalide : la table " + std::string(table) +
                        " référence des lignes absentes de la table " + textOrEmpty(member(broken, "parent")) + ".");
    }
}

// Deletes and refills every table in one transaction, so a refused row or a
// broken reference leaves the store as it was.
void replaceContent(db::Database& db, const Json& tables)
{
    db::Transaction transaction(db, db::Lock::Immediate);
    for (const auto table : kDeletionOrder)
        db.execute("DELETE FROM " + quotedIdentifier(table));
    for (const auto table : kInsertionOrder) {
        const auto it = tables.find(table);
        if (it != tables.end() && it->is_array())
            insertRows(db, table, *it);
    }
    requireIntactReferences(db);
    transaction.commit();
}

}  // namespace

Json exportBackup(db::Database& db)
{
    Json document = Json::object();
    document["version"] = 2;
    document["exported_at"] = nowIsoMillis();
    Json& tables = document["tables"] = Json::object();
    db::Transaction snapshot(db);
    for (const auto table : kInsertionOrder)
        tables[std::string(table)] = db.select("SELECT * FROM " + quotedIdentifier(table));
    snapshot.commit();
    return document;
}

Json importBackup(db::Database& db, const Json& document)
{
    // Only an object can name tables; anything else would silently empty the
    // store.
    const Json* tables = member(document, "tables");
    if (isEmptyValue(tables) || !tables->is_object())
        throw Error(std::string(kInvalidDocument));
    if (db.inTransaction())
        throw Error("La restauration doit s’exécuter hors de toute transaction.");

    {
        const ForeignKeysOff unchecked(db);
        replaceContent(db, *tables);
    }
    ensureSchema(db);
    return Json{{"ok", true}};
}

std::string backupFileName()
{
    return "sauvegarde_bulletin_scolaire_" + todayDate() + ".json";
}

std::string backupFileText(const Json& document)
{
    // Stored text that is not valid UTF-8 (written by another program) is
    // replaced by U+FFFD rather than making the whole backup impossible.
    return document.dump(2, ' ', false, Json::error_handler_t::replace);
}

void writeBackupFile(const std::filesystem::path& file, const Json& document)
{
    WrittenBytes written;
    writeFileSafely(file, [&document, &written](std::ostream& out) {
        SealingBuffer sealing(*out.rdbuf(), written);
        std::ostream sealed(&sealing);
        writeIndentedJson(sealed, document);
        sealed.flush();
        if (!sealed)
            out.setstate(std::ios::badbit);
    });
    checkBackupFile(file, document, written);
}

Json readBackupFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw Error("Impossible de lire le fichier " + file.string() + ".");
    JsonReadResult read = readJson(in);
    // No backup nests anywhere near the limit: such a file was not written
    // by the program.
    if (read.status == JsonReadStatus::TooDeep)
        throw Error(std::string(kInvalidDocument));
    if (read.status != JsonReadStatus::Ok)
        throw Error("Le fichier " + file.string() + " n’est pas un document JSON valide.");
    return std::move(read.value);
}

}  // namespace kerovane::store

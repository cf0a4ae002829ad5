#pragma once

#include <filesystem>
#include <string>

#include "common/json.h"

namespace kerovane::db {
class Database;
}

namespace kerovane::store {

// The whole store as one document:
//   {"version": 2, "exported_at": "YYYY-MM-DDTHH:MM:SS.sssZ",
//    "tables": {"schools": [rows...], ..., "bulletin_settings": [rows...]}}
// Every row carries every column, in the file's own column order, with the
// values as stored. The tables are read in one read transaction, so the
// document is consistent even when something else writes meanwhile.
Json exportBackup(db::Database& db);

// Replaces the content of every table with the document's rows and returns
// {"ok": true}. Keys that name no column of their table, tables that are not
// part of a backup, entries that are not objects and entries left without any
// key are ignored. A table the document lacks ends up empty; the school row,
// the settings row and a first year are then seeded again as on first start.
//
// All or nothing: when the database refuses a row, the store is left exactly
// as it was and the database's error is thrown. Throws
// "Fichier de sauvegarde invalide." for a document without a `tables` object,
// and "Fichier de sauvegarde invalide : la table T référence des lignes
// absentes de la table P." when a restored row would point at a row that the
// document does not hold (the store is then left as it was too).
//
// Must be called outside any transaction: foreign-key enforcement has to be
// switched off for the refill, and SQLite ignores that switch inside one.
Json importBackup(db::Database& db, const Json& document);

// "sauvegarde_bulletin_scolaire_YYYY-MM-DD.json", today's date in UTC.
std::string backupFileName();

// The document as the file holds it: UTF-8, two-space indentation, letters
// outside ASCII written as they are.
std::string backupFileText(const Json& document);

// Writes the file form to `file` through a temporary file in the same folder,
// put on the disk and renamed into place, so an existing backup is never left
// half-written; then reads it back and compares it with what was written
// (checkBackupFile): a file reported written is known whole. Throws the
// failure named otherwise.
void writeBackupFile(const std::filesystem::path& file, const Json& document);

// Reads and parses a backup file. Throws a French message when the file
// cannot be read or is not JSON, and "Fichier de sauvegarde invalide." when
// it nests deeper than any backup (kMaxJsonDepth), without ever building it.
Json readBackupFile(const std::filesystem::path& file);

}  // namespace kerovane::store

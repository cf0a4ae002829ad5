#pragma once

#include <string>

#include "common/json.h"

namespace kerovane::db {
class Database;
}

namespace kerovane::store {

// The bulletin settings record, normalised from a bulletin_settings row (or
// from null: every field at its default). Never fails.
Json normalizeSettings(const Json& row);

// The two stored lists, from a row's table_columns / summary_rows value (a
// list, or JSON text).
Json normalizeColumns(const Json& row);
Json normalizeSummaryRows(const Json& row);

// "A5", "A4" or "A3" ("A4" for anything else).
std::string normalizePaperSize(const Json& value);

// Writes the row from the customisation form's object and returns the
// normalised settings as stored (POST /settings).
Json saveSettings(db::Database& db, const Json& body);

// The interface's own defaults (also used by the page drawing).
const Json& defaultSettings();

// The lists as the interface shows and the page drawing draws them.
Json displayColumns(const Json& settings);
Json displaySummaryRows(const Json& settings);

}  // namespace kerovane::store

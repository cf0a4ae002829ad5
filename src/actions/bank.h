#pragma once

#include <string>
#include <string_view>

#include "common/json.h"

namespace kerovane::db {
class Database;
}

namespace kerovane::actions {

// The bulletin bank: one bulletin_bank row per pupil, class and period,
// holding the card's PDF as a data URI and a few searchable facts.

// Archives cards (a list of BankItem: student_id, class_id, period,
// student_name, class_name, school_year, average, rank, pdf_data), one
// upsert per item in the given order. A card saved again for the same pupil,
// class and period replaces the row's content and keeps its id and
// created_at. Every row is filed under the active year's name (the item's
// school_year only when the active year has none).
//
// Refuses with the year-lock message, writing nothing, while the active year
// is closed. A database error stops at that item; earlier items stay written
// unless the caller's transaction is rolled back.
//
// Returns {"ok": true, "saved": number of items}. `items` that is not a list
// counts as empty (the bulk-save route refuses such a body before calling).
Json saveToBank(db::Database& db, const Json& items);

// The active year's entries, every column included, ordered by class name,
// period, rank from the highest number down, pupil name. A non-empty search
// keeps the entries whose class name, pupil name or period contains it:
// the search is lower-cased in full Unicode, while the stored texts are
// folded by SQLite's lower(), which folds A to Z only; "%" and "_" act as
// LIKE wildcards and the text is not trimmed.
Json searchBank(db::Database& db, std::string_view search);

// The same entries in the same order with every column but pdf_data: a
// year's list without its PDFs, which can weigh a gigabyte. Served from the
// listing index alone.
Json listBank(db::Database& db, std::string_view search);

// {"id", "student_name", "pdf_data"} of one entry, whatever its year.
// Throws "Ce bulletin n’est plus dans la banque." for an id that names no
// entry (deleted meanwhile, say).
Json bankEntryPdf(db::Database& db, const Json& id);

// Deletes one entry, whether or not the year is closed; an unknown id (or
// null) deletes nothing. Returns {"ok": true}.
Json deleteBankEntry(db::Database& db, const Json& id);

}  // namespace kerovane::actions

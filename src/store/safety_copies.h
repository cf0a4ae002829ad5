#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "common/json.h"

namespace kerovane::db {
class Database;
}

namespace kerovane::store {

// Copies of the whole database kept in a folder beside it, so that a wrong
// restore, a wrong closure or a bad day can be undone. A copy's file name says
// when (local time of the clock given, to the minute) and why:
//   2026-12-15_0905_avant-restauration.sqlite
// and a second copy of the same minute and reason gets "-2", "-3"… before the
// extension, so a copy never replaces another.
enum class CopyReason { BeforeRestore, BeforeClosure, Daily, OnRequest };

// The word of the file name ("avant-restauration", "avant-cloture",
// "quotidienne", "manuelle"), and the words shown to the user ("avant
// restauration", "avant clôture", "quotidienne", "manuelle").
std::string_view reasonSlug(CopyReason reason);
std::string_view reasonLabel(CopyReason reason);
std::optional<CopyReason> reasonFromSlug(std::string_view slug);

struct SafetyCopy {
    std::string name;  // the file name in the folder
    std::string date;  // YYYY-MM-DD, local
    std::string time;  // HH:MM, local
    CopyReason reason = CopyReason::OnRequest;
    int sequence = 1;  // 2 for "-2"…
    std::uintmax_t size = 0;  // bytes
    // When the file was written: orders copies of the same minute.
    std::filesystem::file_time_type written{};
};

// {"name", "date", "time", "reason" (the slug), "reason_label", "size"}.
Json copyToJson(const SafetyCopy& copy);

// The copy a file name designates; none for any other name (temporary files,
// files the user put there).
std::optional<SafetyCopy> parseCopyName(std::string_view name);

// "copies" beside the database file.
std::filesystem::path copiesFolderFor(const std::filesystem::path& databaseFile);
// The folder of the open database's copies; none for a database held in
// memory or in a temporary file, which has nothing to keep.
std::optional<std::filesystem::path> copiesFolderOf(const db::Database& db);

// Writes a copy of the open database into `folder` (created when missing)
// with the online backup API, checks it with PRAGMA integrity_check, puts it
// on the disk and only then gives it its name. Usable while the database is
// in use, inside a transaction too (the copy then holds what was committed
// before it). Throws kerovane::Error "La copie de sécurité n’a pas pu être
// faite : …" naming the cause, leaving no file behind.
SafetyCopy makeCopy(db::Database& db, const std::filesystem::path& folder, CopyReason reason, TimePoint when);

// makeCopy, then pruneCopies: how every copy but a restore's own is made.
SafetyCopy makeCopyAndPrune(db::Database& db, const std::filesystem::path& folder, CopyReason reason, TimePoint when);

// The copy of the current state that a restore needs before it starts
// (reason BeforeRestore, not pruned yet: pruning could remove the copy being
// restored). Its failure throws makeCopy's message followed by "La
// restauration n’a pas été lancée.".
SafetyCopy makeCopyBeforeRestore(db::Database& db, const std::filesystem::path& folder, TimePoint when);

// The copies in the folder, newest first; empty when the folder is missing.
std::vector<SafetyCopy> listCopies(const std::filesystem::path& folder);

// Removes the copies that are no longer kept and answers their names: of the
// daily copies the newest 14 stay; of every other reason, the newest 5 stay
// whatever their age and the others while they are at most 90 days old
// (`now` against the copy's own date and time). Files that are not copies
// are never touched.
std::vector<std::string> pruneCopies(const std::filesystem::path& folder, TimePoint now);

// Makes the day's copy unless a daily copy of `now`'s local date is already
// there, then prunes. Answers the copy made, or none.
std::optional<SafetyCopy> makeDailyCopyIfDue(db::Database& db, const std::filesystem::path& folder, TimePoint now);

// Replaces the whole database with the copy `name` of `folder`, after
// checking that copy (integrity_check) and copying the current state first
// (reason BeforeRestore). Answers the copy made of the replaced state. Refuses
// with a French message, changing nothing, a name that is not a copy of the
// folder, a damaged copy, or a failure of the copy of the current state.
// Must be called outside any transaction.
SafetyCopy restoreCopy(db::Database& db, const std::filesystem::path& folder, std::string_view name, TimePoint now);

// "15/12/2026 à 09:05": how messages name a copy.
std::string copyMoment(const SafetyCopy& copy);

}  // namespace kerovane::store

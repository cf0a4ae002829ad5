/*
 * Makes, lists, prunes and restores whole-database copies whose file names are their only
 * catalogue. makeCopy writes under a temporary name, verifies, syncs and then renames, so a file
 * bearing a copy's name has passed those steps when it comes from here. listCopies parses the
 * names back into SafetyCopy values and sorts them newest first, an order pruneCopies relies on to
 * rank them. restoreCopy joins these parts: it checks the chosen copy, saves the current state,
 * overwrites the database and prunes last.
 */
#include "store/safety_copies.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <ctime>
#include <map>
#include <system_error>

#include "common/disk_sync.h"
#include "common/error.h"
#include "database/database.h"
#include "database/online_copy.h"
#include "store/schema.h"

namespace kerovane::store {

namespace {

constexpr std::string_view kExtension = ".sqlite";
constexpr std::size_t kDailyKept = 14;
constexpr std::size_t kEventKeptAlways = 5;
constexpr auto kEventKeptFor = std::chrono::days(90);

// One row per reason, used in both directions: from the enum to its words, and from a file name's
// slug back to the enum.
struct ReasonWords {
    CopyReason reason;
    std::string_view slug;
    std::string_view label;
};

constexpr std::array<ReasonWords, 4> kReasons{{
    {CopyReason::BeforeRestore, "avant-restauration", "avant restauration"},
    {CopyReason::BeforeClosure, "avant-cloture", "avant clôture"},
    {CopyReason::Daily, "quotidienne", "quotidienne"},
    {CopyReason::OnRequest, "manuelle", "manuelle"},
}};

// A value outside the table falls back to the last row, OnRequest, so the order of kReasons
// matters there.
const ReasonWords& wordsOf(CopyReason reason)
{
    for (const auto& words : kReasons)
        if (words.reason == reason)
            return words;
    return kReasons.back();
}

// The two platform calls take their arguments in opposite order. Both fill the caller's struct
// instead of a shared static one, as plain localtime would.
std::tm localTime(TimePoint when)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    return local;
}

// "YYYY-MM-DD_HHMM", the moment as the names write it: sorting the texts
// sorts the moments.
std::string stampOf(TimePoint when)
{
    const std::tm local = localTime(when);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d_%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min);
    return buffer;
}

// Rebuilds the stamp from the parsed fields by dropping the colon: "2026-12-15" and "09:05" give
// "2026-12-15_0905", comparable as text with stampOf(TimePoint).
std::string stampOf(const SafetyCopy& copy)
{
    return copy.date + "_" + copy.time.substr(0, 2) + copy.time.substr(3, 2);
}

// The length test comes first because the iterators below would otherwise run past the end of a
// short name.
bool digitsAt(std::string_view text, std::size_t from, std::size_t count)
{
    if (text.size() < from + count)
        return false;
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from),
                       text.begin() + static_cast<std::ptrdiff_t>(from + count),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// Names are precise to the minute, so the file's write time separates copies of the same minute,
// and the sequence number settles equal write times.
bool newerFirst(const SafetyCopy& a, const SafetyCopy& b)
{
    const std::string stampA = stampOf(a);
    const std::string stampB = stampOf(b);
    if (stampA != stampB)
        return stampA > stampB;
    if (a.written != b.written)
        return a.written > b.written;
    return a.sequence > b.sequence;
}

[[noreturn]] void copyFailed(const std::string& cause)
{
    throw Error("La copie de sécurité n’a pas pu être faite : " + cause + ".");
}

std::string fileNameFor(const std::string& stamp, CopyReason reason, int sequence)
{
    std::string name = stamp;
    name += '_';
    name += reasonSlug(reason);
    // The first copy of a minute has no number; parseCopyName mirrors this by refusing a suffix
    // below 2.
    if (sequence > 1) {
        name += '-';
        name += std::to_string(sequence);
    }
    name += kExtension;
    return name;
}

}  // namespace

std::string_view reasonSlug(CopyReason reason)
{
    return wordsOf(reason).slug;
}

std::string_view reasonLabel(CopyReason reason)
{
    return wordsOf(reason).label;
}

std::optional<CopyReason> reasonFromSlug(std::string_view slug)
{
    for (const auto& words : kReasons)
        if (words.slug == slug)
            return words.reason;
    return std::nullopt;
}

Json copyToJson(const SafetyCopy& copy)
{
    return Json{{"name", copy.name},
                {"date", copy.date},
                {"time", copy.time},
                {"reason", std::string(reasonSlug(copy.reason))},
                {"reason_label", std::string(reasonLabel(copy.reason))},
                {"size", copy.size}};
}

std::optional<SafetyCopy> parseCopyName(std::string_view name)
{
    // YYYY-MM-DD_HHMM_reason[-N].sqlite
    if (name.size() <= 16 + kExtension.size() || !name.ends_with(kExtension))
        return std::nullopt;
    if (!digitsAt(name, 0, 4) || name[4] != '-' || !digitsAt(name, 5, 2) || name[7] != '-' || !digitsAt(name, 8, 2) ||
        name[10] != '_' || !digitsAt(name, 11, 4) || name[15] != '_')
        return std::nullopt;
    // What remains between the 16-character stamp part and the extension: "avant-restauration-2"
    // for "2026-12-15_0905_avant-restauration-2.sqlite".
    std::string_view rest = name.substr(16, name.size() - 16 - kExtension.size());
    SafetyCopy copy;
    // Slugs contain dashes themselves, so the last dash starts a number only when digits alone
    // follow it. In "avant-restauration" letters follow, and the whole text stays the slug.
    if (const auto dash = rest.rfind('-');
        dash != std::string_view::npos && dash + 1 < rest.size() && digitsAt(rest, dash + 1, rest.size() - dash - 1)) {
        // At most four digits reach std::stoi, which keeps it from throwing on a number too large
        // for int.
        if (rest.size() - dash - 1 > 4)
            return std::nullopt;
        copy.sequence = std::stoi(std::string(rest.substr(dash + 1)));
        if (copy.sequence < 2)
            return std::nullopt;
        rest = rest.substr(0, dash);
    }
    const auto reason = reasonFromSlug(rest);
    if (!reason)
        return std::nullopt;
    copy.name = std::string(name);
    copy.date = std::string(name.substr(0, 10));
    copy.time = std::string(name.substr(11, 2)) + ":" + std::string(name.substr(13, 2));
    copy.reason = *reason;
    return copy;
}

std::filesystem::path copiesFolderFor(const std::filesystem::path& databaseFile)
{
    return databaseFile.parent_path() / "copies";
}

std::optional<std::filesystem::path> copiesFolderOf(const db::Database& db)
{
    const std::filesystem::path& file = db.file();
    const std::string text = file.string();
    // An empty name, ":memory:" and "file:" URIs give no folder to put copies beside.
    if (text.empty() || text == ":memory:" || text.starts_with("file:"))
        return std::nullopt;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    return copiesFolderFor(error ? file : absolute);
}

SafetyCopy makeCopy(db::Database& db, const std::filesystem::path& folder, CopyReason reason, TimePoint when)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder, error))
        copyFailed("le dossier " + folder.string() + " ne peut pas être créé");

    const std::string stamp = stampOf(when);
    int sequence = 1;
    // Tries the plain name, then "-2", "-3" and so on until one is free. An error while probing
    // reads as "does not exist" and also ends the loop.
    while (std::filesystem::exists(folder / fileNameFor(stamp, reason, sequence), error))
        ++sequence;
    const std::string name = fileNameFor(stamp, reason, sequence);
    const std::filesystem::path target = folder / name;
    std::filesystem::path temporary = target;
    // The name now ends in ".sqlite.tmp", which parseCopyName refuses, so an unfinished file is
    // neither listed nor pruned. Being in the same folder, it can be renamed without moving data.
    temporary += ".tmp";
    // Uses its own error code, so a failed removal does not hide the failure about to be reported.
    auto discard = [&] {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
    };

    try {
        db::copyDatabaseTo(db, temporary);
    } catch (const std::exception& failure) {
        discard();
        copyFailed(failure.what());
    }
    // Checked while the file still has its temporary name, so a copy that fails is discarded
    // before it can be listed.
    if (const std::string problem = db::integrityProblem(temporary); !problem.empty()) {
        discard();
        copyFailed("la copie écrite ne se relit pas intacte (" + problem + ")");
    }
    // The content goes to the disk before the rename; otherwise a power cut could leave the final
    // name on incomplete data.
    if (!syncFile(temporary)) {
        discard();
        copyFailed("le fichier " + temporary.string() + " ne peut pas être écrit sur le disque");
    }
    std::filesystem::rename(temporary, target, error);
    if (error) {
        discard();
        copyFailed("le fichier " + target.string() + " ne peut pas être créé");
    }
    // The rename changed the folder rather than the file, so the folder is synced as well.
    syncFolder(folder);

    // Parsing the name just built fills the fields exactly as listCopies would. `written` keeps
    // its default here, since only the listing reads it from the file.
    SafetyCopy copy = *parseCopyName(name);
    copy.size = std::filesystem::file_size(target, error);
    return copy;
}

std::vector<SafetyCopy> listCopies(const std::filesystem::path& folder)
{
    std::vector<SafetyCopy> copies;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error)
        return copies;
    for (const auto& entry : entries) {
        if (!entry.is_regular_file(error))
            continue;
        auto copy = parseCopyName(entry.path().filename().string());
        if (!copy)
            continue;
        copy->size = entry.file_size(error);
        copy->written = entry.last_write_time(error);
        copies.push_back(std::move(*copy));
    }
    // pruneCopies counts ranks in this order, so changing it would change which copies are
    // deleted.
    std::sort(copies.begin(), copies.end(), newerFirst);
    return copies;
}

SafetyCopy makeCopyAndPrune(db::Database& db, const std::filesystem::path& folder, CopyReason reason, TimePoint when)
{
    SafetyCopy copy = makeCopy(db, folder, reason, when);
    pruneCopies(folder, when);
    return copy;
}

SafetyCopy makeCopyBeforeRestore(db::Database& db, const std::filesystem::path& folder, TimePoint when)
{
    try {
        return makeCopy(db, folder, CopyReason::BeforeRestore, when);
    } catch (const Error& failure) {
        // Keeps makeCopy's cause and adds that the restore did not start, which holds because
        // restoreCopy calls this before touching the database.
        throw Error(std::string(failure.what()) + " La restauration n’a pas été lancée.");
    }
}

std::vector<std::string> pruneCopies(const std::filesystem::path& folder, TimePoint now)
{
    // The limit is a stamp like those in the names, so age is judged by plain text comparison and
    // not by the file's write time.
    const std::string oldestKept = stampOf(now - kEventKeptFor);
    std::map<CopyReason, std::size_t> seen;
    std::vector<std::string> removed;
    for (const SafetyCopy& copy : listCopies(folder)) {
        // A reason's counter starts at 0, so its newest copy gets rank 1 and reasons do not use up
        // each other's places.
        const std::size_t rank = ++seen[copy.reason];
        // Age plays no part for daily copies: the 15th goes even if recent. For other reasons, a
        // 6th copy 30 days old stays, while a 6th one 100 days old goes.
        const bool kept = copy.reason == CopyReason::Daily ? rank <= kDailyKept
                                                           : rank <= kEventKeptAlways || stampOf(copy) >= oldestKept;
        if (kept)
            continue;
        std::error_code error;
        // A file that could not be removed is left out of the answer without stopping the pruning.
        if (std::filesystem::remove(folder / copy.name, error))
            removed.push_back(copy.name);
    }
    return removed;
}

std::optional<SafetyCopy> makeDailyCopyIfDue(db::Database& db, const std::filesystem::path& folder, TimePoint now)
{
    // The first ten characters of the stamp are the local date, in the form of SafetyCopy::date.
    const std::string today = stampOf(now).substr(0, 10);
    for (const SafetyCopy& copy : listCopies(folder))
        if (copy.reason == CopyReason::Daily && copy.date == today)
            return std::nullopt;
    return makeCopyAndPrune(db, folder, CopyReason::Daily, now);
}

SafetyCopy restoreCopy(db::Database& db, const std::filesystem::path& folder, std::string_view name, TimePoint now)
{
    std::optional<SafetyCopy> chosen;
    // The name is compared with the listing instead of being joined to the folder directly, so a
    // path or a name that parseCopyName refuses finds nothing.
    for (SafetyCopy& copy : listCopies(folder))
        if (copy.name == name)
            chosen = std::move(copy);
    if (!chosen)
        throw Error("Copie de sécurité introuvable : " + std::string(name) + ".");
    const std::filesystem::path source = folder / chosen->name;
    // Tested before the current state is copied, so a damaged choice does not even add a file to
    // the folder.
    if (const std::string problem = db::integrityProblem(source); !problem.empty())
        throw Error("La copie du " + copyMoment(*chosen) +
                    " est endommagée : elle n’a pas été restaurée et rien n’a changé (" + problem + ").");

    // This must precede copyFileInto, which overwrites the state being saved.
    const SafetyCopy before = makeCopyBeforeRestore(db, folder, now);
    db::copyFileInto(source, db);
    // A copy made by an older version lacks what this one adds.
    ensureSchema(db);
    // Left until the source has been read: the extra BeforeRestore copy can push an old one past
    // the limits, possibly the very copy being restored.
    pruneCopies(folder, now);
    return before;
}

std::string copyMoment(const SafetyCopy& copy)
{
    // Cuts the ISO date by position, day at 8, month at 5 and year at 0, so copy.date must have
    // its full ten characters.
    return copy.date.substr(8, 2) + "/" + copy.date.substr(5, 2) + "/" + copy.date.substr(0, 4) + " à " + copy.time;
}

}  // namespace kerovane::store

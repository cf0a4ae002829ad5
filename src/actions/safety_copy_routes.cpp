/*
 * Answers the requests about safety copies, and puts a copy in front of the backup import and the
 * year closure. The handlers get the folder from store::copiesFolderOf: without one, making or
 * restoring a copy is refused, the list is empty, and import and closure go ahead uncopied. Bad
 * input is refused before a copy is made. The closure alone opens a transaction here, once its
 * copy is done.
 */
#include "actions/safety_copy_routes.h"

#include <optional>
#include <string>

#include "common/clock.h"
#include "common/error.h"
#include "common/values.h"
#include "database/database.h"
#include "store/backup.h"
#include "store/safety_copies.h"
#include "store/years.h"

namespace kerovane::actions {

namespace {

// For requests that mean nothing without a folder. The others test the optional themselves and
// carry on.
std::filesystem::path requireFolder(db::Database& db)
{
    const auto folder = store::copiesFolderOf(db);
    if (!folder)
        throw Error("Cette base de données n’est pas un fichier : elle n’a pas de copies de sécurité.");
    return *folder;
}

// The copy of the current state that a restore needs before it starts: a
// failure stops the restore.
std::optional<store::SafetyCopy> copyBeforeRestore(db::Database& db)
{
    const auto folder = store::copiesFolderOf(db);
    if (!folder)
        return std::nullopt;
    store::SafetyCopy copy = store::makeCopyBeforeRestore(db, *folder, now());
    // Runs after the new copy exists: if making it throws, this pruning is not reached.
    store::pruneCopies(*folder, now());
    return copy;
}

std::string utf8Text(const std::filesystem::path& path)
{
    // u8string() gives UTF-8 whatever the platform's narrow encoding, but as char8_t, hence the
    // copy into a plain string for Json.
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

Json listSafetyCopies(db::Database& db)
{
    const auto folder = store::copiesFolderOf(db);
    Json copies = Json::array();
    if (folder)
        for (const store::SafetyCopy& copy : store::listCopies(*folder))
            copies.push_back(store::copyToJson(copy));
    return Json{{"folder", folder ? Json(utf8Text(*folder)) : Json(nullptr)}, {"copies", std::move(copies)}};
}

Json makeSafetyCopy(db::Database& db, const Json& body)
{
    const std::string slug = textOrEmpty(member(body, "reason"));
    // A missing or empty reason means a copy on request; an unknown one leaves the optional empty
    // and is refused below.
    const auto reason = slug.empty() ? std::optional(store::CopyReason::OnRequest) : store::reasonFromSlug(slug);
    if (!reason)
        throw Error("Raison de copie inconnue : " + slug +
                    ". Raisons possibles : manuelle, quotidienne, avant-restauration, avant-cloture.");
    const std::filesystem::path folder = requireFolder(db);
    return store::copyToJson(store::makeCopyAndPrune(db, folder, *reason, now()));
}

Json restoreSafetyCopy(db::Database& db, const Json& body)
{
    const std::string name = textOrEmpty(member(body, "name"));
    if (name.empty())
        throw Error("Aucune copie choisie.");
    // requireFolder is evaluated before restoreCopy is entered, so a database without a folder is
    // refused untouched. The result describes the state that was replaced, not the copy named in
    // the request.
    const store::SafetyCopy before = store::restoreCopy(db, requireFolder(db), name, now());
    return Json{{"ok", true}, {"restored", name}, {"copy", store::copyToJson(before)}};
}

Json importBackupAfterCopy(db::Database& db, const Json& document)
{
    // An invalid document is refused before anything is copied.
    if (!document.is_object() || isEmptyValue(member(document, "tables")))
        throw Error("Fichier de sauvegarde invalide.");
    // The returned copy is not part of the answer. What matters is that an exception here leaves
    // before importBackup runs.
    copyBeforeRestore(db);
    return store::importBackup(db, document);
}

Json closeYearAfterCopy(db::Database& db, const Json& id, const Json& code)
{
    // A refused code changes nothing, so it leaves no copy either.
    store::requireClosureCode(db, code);
    // Keeps the failure's text until there is a year row to attach it to, so a failed copy does
    // not stop the closure.
    std::optional<std::string> warning;
    if (const auto folder = store::copiesFolderOf(db)) {
        try {
            store::makeCopyAndPrune(db, *folder, store::CopyReason::BeforeClosure, now());
        } catch (const Error& failure) {
            warning = failure.what();
        }
    }
    // Opened after the copy, which needs the connection outside a transaction. The router opens
    // none for this route, so the commit below is the one that stores the closure.
    db::KeepWhatRanTransaction transaction(db, db::Lock::Immediate);
    Json year = store::closeYear(db, id, code);
    transaction.commit();
    // Added after the commit: the warning goes into the answer and not into the stored year.
    if (warning && year.is_object())
        year["copy_warning"] = *warning;
    return year;
}

}  // namespace kerovane::actions

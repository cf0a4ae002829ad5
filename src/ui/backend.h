#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "actions/router.h"
#include "actions/window_state.h"
#include "common/json.h"

namespace kerovane::ui {

// The files the bulletin page makes from a computed BulletinSet.
enum class CardOutput {
    StudentPdf,  // one pupil's card
    ClassZip,  // every card of the class, one file each, in a ZIP archive
    ClassPdf,  // every card of the class in one document, for printing
};

struct CardRequest {
    CardOutput output = CardOutput::StudentPdf;
    // The set as computed, each Bulletin told the class size; shared, not
    // copied, with the work away from the interface thread, which must not
    // change it afterwards.
    std::shared_ptr<const Json> set;
    Json bulletin;  // StudentPdf: the Bulletin of the set to draw
    Json paperSize;  // "A5", "A4" or "A3"
};

// A file made for the user to save: its proposed name and content.
struct GeneratedFile {
    QString name;
    QByteArray bytes;
};

// The window's one road to the data. Every call returns at once; the work
// runs away from the interface thread and its answer comes back on the
// interface thread through `context`: when `context` is gone by then,
// nothing is called. Answers come back in the order the calls were made.
class Backend {
public:
    using Success = std::function<void(Json)>;
    // The failure's complete French message.
    using Failure = std::function<void(const QString&)>;

    virtual ~Backend() = default;

    // Sends one request to the action router. Without `onFailure` a failed
    // request calls nothing.
    virtual void send(actions::ActionRequest request, QObject* context, Success onSuccess, Failure onFailure = {}) = 0;

    using StateReady = std::function<void(std::shared_ptr<const actions::WindowState>)>;
    // The active year's state, typed and without photos: what every page
    // draws from.
    virtual void loadState(QObject* context, StateReady onSuccess, Failure onFailure = {}) = 0;

    // Adds the demonstration data to the active year; answers its result
    // ({"ok": true} and "skipped" when the year already had classes).
    virtual void addDemoData(QObject* context, Success onSuccess, Failure onFailure = {}) = 0;

    // Writes the backup document of the whole store to `file` in its file
    // form (two-space indentation), streamed to a temporary file beside it
    // and renamed into place; answers {"ok": true} once the file is written.
    // Neither the document nor its text passes through the interface thread.
    virtual void writeBackup(const QString& file, QObject* context, Success onSuccess, Failure onFailure = {}) = 0;

    // Reads and parses the backup file, then restores it through
    // POST /backup/import (all or nothing) and answers its result. A file that
    // is not JSON fails with "Fichier de sauvegarde invalide." and nothing is
    // sent to the store.
    virtual void restoreBackup(const QString& file, QObject* context, Success onSuccess, Failure onFailure = {}) = 0;

    // Cards drawn so far out of the total.
    using CardProgress = std::function<void(int done, int total)>;
    // The file to offer; none when there was nothing to make (a class
    // without pupils).
    using FileReady = std::function<void(std::optional<GeneratedFile>)>;

    // Draws the cards of the request (on every core, away from the
    // interface thread), files them in the bulletin bank, and only when the
    // bank has accepted them answers the file to offer. `onProgress` is
    // told, in order and before the answer, as cards are drawn: at most a few
    // dozen times a second, the last card always. A refusal of
    // the bank (closed year) or any other failure answers `onFailure` and no
    // file.
    virtual void generateCards(CardRequest request, QObject* context, CardProgress onProgress, FileReady onSuccess,
                               Failure onFailure) = 0;

    // Lets go of a state or a computed set away from the interface thread,
    // where freeing their many rows does not hold up the window.
    virtual void release(std::shared_ptr<const void> held) = 0;

    // The full path of the database file the window works on, or empty text
    // when the per-user folder cannot be found. Answers at once: it opens
    // nothing.
    virtual QString dataFilePath() const = 0;
};

}  // namespace kerovane::ui

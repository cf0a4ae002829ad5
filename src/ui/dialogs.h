#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace kerovane::ui {

// Spreadsheet: a CSV file or an .xlsx workbook.
enum class FileKind { Image, Json, Spreadsheet };

enum class SaveOutcome { Saved, Cancelled, Failed };

struct SaveResult {
    SaveOutcome outcome = SaveOutcome::Cancelled;
    QString error;  // when Failed: why the file could not be written
    QString path = QString();  // when Saved: the file written
};

// Everything that opens a window of its own or touches the user's files goes
// through here: the application answers with the toolkit's dialogs, tests
// with scripted answers, so every page runs headless.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Modal question with a yes and "Annuler", "Annuler" being the default
    // (Enter does not delete by accident); `detail`, when given, says under
    // the question what the action acts on. True for yes.
    virtual bool confirm(QWidget* parent, const QString& question, const QString& detail = {}) = 0;
    // Modal message with one button.
    virtual void alert(QWidget* parent, const QString& text) = 0;
    // The path of the chosen file, or nothing when the chooser was closed.
    virtual std::optional<QString> chooseFile(QWidget* parent, FileKind kind) = 0;
    // The chosen colour, or nothing when the picker was closed.
    virtual std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) = 0;
    // The path to write a file to, the proposed name first offered, among
    // the extensions given ("xlsx", "csv"; the first is the default, and the
    // path always ends with one of them); nothing when the dialog was
    // closed. For files written away from the interface thread.
    virtual std::optional<QString> chooseSavePath(QWidget* parent, const QString& proposedName,
                                                  const QStringList& extensions) = 0;
    // Offers the bytes for saving under the proposed file name, in the folder
    // where the user last saved a file (remembered between runs).
    virtual SaveResult saveFile(QWidget* parent, const QString& proposedName, const QByteArray& bytes) = 0;
    // Opens a window of its own that shows the PDF document; `fileName` is
    // the name its "Enregistrer sous…" proposes. False when no viewer could
    // be shown (the document does not load, or nothing can display it): the
    // caller then offers the file for saving instead.
    virtual bool showPdf(QWidget* parent, const QString& title, const QByteArray& pdf,
                         const QString& fileName = {}) = 0;
    // Shows the folder in the system's file manager; false when it cannot
    // (the folder is missing, or nothing opens folders).
    virtual bool openFolder(QWidget* parent, const QString& folder) = 0;
};

}  // namespace kerovane::ui

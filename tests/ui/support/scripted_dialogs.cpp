/*
 * Replaces the dialogs a person would answer: each call notes what was asked, then takes the next
 * answer from the queue for its kind. Answers are used in the order they were queued. An empty
 * queue usually means a cancelled dialog and an entry in `unexpected`, so a test can notice a
 * question it did not foresee; alerts need no answer, and showing a PDF succeeds by default.
 */
#include "ui/support/scripted_dialogs.h"

namespace kerovane::test {

bool ScriptedDialogs::confirm(QWidget*, const QString& question, const QString& detail)
{
    questions << question;
    details << detail;
    if (confirmAnswers.isEmpty()) {
        unexpected << question;
        return false;
    }
    return confirmAnswers.dequeue();
}

void ScriptedDialogs::alert(QWidget*, const QString& text)
{
    alerts << text;
}

std::optional<QString> ScriptedDialogs::chooseFile(QWidget*, ui::FileKind kind)
{
    fileRequests << kind;
    if (fileAnswers.isEmpty()) {
        unexpected << QStringLiteral("chooseFile");
        return std::nullopt;
    }
    return fileAnswers.dequeue();
}

std::optional<QColor> ScriptedDialogs::chooseColor(QWidget*, const QColor&)
{
    if (colorAnswers.isEmpty()) {
        unexpected << QStringLiteral("chooseColor");
        return std::nullopt;
    }
    return colorAnswers.dequeue();
}

std::optional<QString> ScriptedDialogs::chooseSavePath(QWidget*, const QString& proposedName,
                                                       const QStringList& extensions)
{
    proposedPaths << proposedName + QStringLiteral(" [") + extensions.join(QStringLiteral(", ")) + QStringLiteral("]");
    if (savePathAnswers.isEmpty()) {
        unexpected << QStringLiteral("chooseSavePath ") + proposedName;
        return std::nullopt;
    }
    return savePathAnswers.dequeue();
}

ui::SaveResult ScriptedDialogs::saveFile(QWidget*, const QString& proposedName, const QByteArray& bytes)
{
    // Runs before the queue is looked at, so the callback can still queue the answer for this very
    // save.
    if (onSave)
        onSave(proposedName);
    if (saveAnswers.isEmpty()) {
        unexpected << QStringLiteral("saveFile ") + proposedName;
        return {ui::SaveOutcome::Cancelled, {}};
    }
    const ui::SaveResult result = saveAnswers.dequeue();
    // Only a successful save is kept; for a failed or cancelled one, `saved` stays as it was and
    // the caller sees just the result.
    if (result.outcome == ui::SaveOutcome::Saved)
        saved.append({proposedName, bytes});
    return result;
}

bool ScriptedDialogs::showPdf(QWidget*, const QString& title, const QByteArray& pdf, const QString& fileName)
{
    // The empty test comes first, so dequeue is never called on an empty queue. A refused viewer
    // leaves no trace in the two lists, which otherwise grow together and share their indexes.
    const bool shown = showPdfAnswers.isEmpty() || showPdfAnswers.dequeue();
    if (shown) {
        shownPdfs.append({title, pdf});
        shownPdfFileNames << fileName;
    }
    return shown;
}

bool ScriptedDialogs::openFolder(QWidget*, const QString& folder)
{
    openedFolders << folder;
    if (openFolderAnswers.isEmpty()) {
        unexpected << QStringLiteral("openFolder ") + folder;
        return false;
    }
    return openFolderAnswers.dequeue();
}

}  // namespace kerovane::test

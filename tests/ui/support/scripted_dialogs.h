#pragma once

#include <QByteArray>
#include <QColor>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <functional>

#include "ui/dialogs.h"

namespace kerovane::test {

// Dialogs answered from a script, recording what the page asked. A question
// with no scripted answer is recorded as unexpected and answered "Cancel".
class ScriptedDialogs : public ui::Dialogs {
public:
    struct SavedFile {
        QString name;
        QByteArray bytes;
    };

    QQueue<bool> confirmAnswers;
    QQueue<std::optional<QString>> fileAnswers;
    QQueue<std::optional<QColor>> colorAnswers;
    QQueue<ui::SaveResult> saveAnswers;
    QQueue<std::optional<QString>> savePathAnswers;
    QQueue<bool> openFolderAnswers;
    // Whether a viewer can be shown; true when nothing is scripted.
    QQueue<bool> showPdfAnswers;

    QStringList questions;
    QStringList details;  // what each question said it acts on
    QStringList alerts;
    QList<ui::FileKind> fileRequests;
    QList<SavedFile> saved;
    QStringList proposedPaths;  // name, then the extensions offered: "eleves_6e_A.xlsx [xlsx, csv]"
    QList<SavedFile> shownPdfs;  // name: the window's title
    QStringList shownPdfFileNames;
    QStringList openedFolders;
    QStringList unexpected;
    // Runs when a file is offered, before the scripted answer is taken.
    std::function<void(const QString& proposedName)> onSave;

    bool confirm(QWidget* parent, const QString& question, const QString& detail = {}) override;
    void alert(QWidget* parent, const QString& text) override;
    std::optional<QString> chooseFile(QWidget* parent, ui::FileKind kind) override;
    std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) override;
    std::optional<QString> chooseSavePath(QWidget* parent, const QString& proposedName,
                                          const QStringList& extensions) override;
    ui::SaveResult saveFile(QWidget* parent, const QString& proposedName, const QByteArray& bytes) override;
    bool showPdf(QWidget* parent, const QString& title, const QByteArray& pdf, const QString& fileName = {}) override;
    bool openFolder(QWidget* parent, const QString& folder) override;
};

}  // namespace kerovane::test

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
    QQueue<bool> openFolderAnswers;
    QQueue<std::optional<QString>> savePathAnswers;
    // Whether a viewer can be shown; true when nothing is scripted.
    QQueue<bool> showPdfAnswers;

    QStringList questions;
    QStringList details;  // what each question said it acts on
    QStringList alerts;
    QList<ui::FileKind> fileRequests;
    QList<SavedFile> saved;
    QList<SavedFile> shownPdfs;  // name: the window's title
    QStringList shownPdfFileNames;
    QStringList savePathRequests;  // the proposed names
    QStringList openedFolders;
    QStringList unexpected;
    // Runs when a file is offered, before the scripted answer is taken.
    std::function<void(const QString& proposedName)> onSave;

    bool confirm(QWidget* parent, const QString& question, const QString& detail = {}) override;
    void alert(QWidget* parent, const QString& text) override;
    std::optional<QString> chooseFile(QWidget* parent, ui::FileKind kind) override;
    std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) override;
    ui::SaveResult saveFile(QWidget* parent, const QString& proposedName, const QByteArray& bytes) override;
    std::optional<QString> chooseSavePath(QWidget* parent, const QString& proposedName, ui::FileKind kind) override;
    bool showPdf(QWidget* parent, const QString& title, const QByteArray& pdf, const QString& fileName = {}) override;
    bool openFolder(QWidget* parent, const QString& folder) override;
};

}  // namespace kerovane::test

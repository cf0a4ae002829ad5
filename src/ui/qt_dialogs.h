/*
 * Declares the Dialogs implementation that puts real windows on the screen. It has no fields of
 * its own: the folders remembered between calls are kept in QSettings.
 */
#pragma once

#include "ui/dialogs.h"

namespace kerovane::ui {

// The dialogs of the toolkit and the system.
class QtDialogs : public Dialogs {
public:
    bool confirm(QWidget* parent, const QString& question, const QString& detail = {}) override;
    void alert(QWidget* parent, const QString& text) override;
    std::optional<QString> chooseFile(QWidget* parent, FileKind kind) override;
    std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) override;
    std::optional<QString> chooseSavePath(QWidget* parent, const QString& proposedName,
                                          const QStringList& extensions) override;
    SaveResult saveFile(QWidget* parent, const QString& proposedName, const QByteArray& bytes) override;
    // Unlike the choosers, it does not wait for the user: it returns once the document is handed
    // to a window or viewer, or false on failure.
    bool showPdf(QWidget* parent, const QString& title, const QByteArray& pdf, const QString& fileName = {}) override;
    bool openFolder(QWidget* parent, const QString& folder) override;
};

}  // namespace kerovane::ui

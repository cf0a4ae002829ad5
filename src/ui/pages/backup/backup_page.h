#pragma once

#include "ui/frame/page.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace kerovane::ui {

class Panel;
class ResponsiveGrid;
class SafetyCopiesPanel;

// Saves the whole store as a backup file and restores one; under them, the
// safety copies the program keeps by itself, each one restorable. The work (the
// export and the file's writing, the file's reading and parsing, the
// restore) runs on the database worker while the page shows that it is busy,
// so a document of a hundred megabytes never holds the window up. Every
// outcome is said in the toast. The page is a stack of panels: a panel of
// its own can be added under the first.
class BackupPage : public Page {
    Q_OBJECT
public:
    explicit BackupPage(PageHost& host, QWidget* parent = nullptr);

    void showState(const actions::WindowState& state) override;
    void setLayoutMode(LayoutMode mode) override;

    // "Générer une sauvegarde": asks where to write, then writes.
    void makeBackup();
    // The file chooser: a chosen file starts the restore at once.
    void chooseAndRestore();

    bool isBusy() const;
    SafetyCopiesPanel* copiesPanel() const { return m_copies; }

private:
    // Shows what is under way (empty: nothing) and keeps both actions
    // disabled meanwhile.
    void setBusy(const QString& what);
    QWidget* makeColumn(const QString& heading, const QString& text);

    ResponsiveGrid* m_columns;
    QPushButton* m_generate;
    QPushButton* m_choose;
    QLabel* m_chosen;
    QWidget* m_busy;
    QLabel* m_busyText;
    SafetyCopiesPanel* m_copies;
};

}  // namespace kerovane::ui

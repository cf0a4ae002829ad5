#pragma once

#include "common/json.h"
#include "ui/widgets/simple_table.h"

class QLabel;
class QPushButton;

namespace kerovane::ui {

class PageHost;

// "Copies de sécurité": the copies the program keeps of the whole database
// beside its file (each day, before every restore and every year closure),
// newest first, each with "Restaurer cette copie"; and "Ouvrir le dossier".
// It reads and restores through the routes GET /copies and
// POST /copies/restore, on the database worker: a restore copies the current
// state first, then the window reloads.
class SafetyCopiesPanel : public SimpleTable {
    Q_OBJECT
public:
    explicit SafetyCopiesPanel(PageHost& host, QWidget* parent = nullptr);

    // Fetches the list again (the page calls it with each new state: after a
    // restore, after a backup restored).
    void refresh();

    // The copies shown, as GET /copies answered them.
    const Json& copies() const { return m_copies; }
    bool isBusy() const { return m_busy; }

    // "Restaurer cette copie" for the copy of that file name.
    void restore(const QString& name);
    // "Ouvrir le dossier".
    void openFolder();

signals:
    // A restore started (true) or ended (false): the page keeps its other
    // actions waiting meanwhile.
    void busyChanged(bool busy);

private:
    void show(const Json& listed);
    void setBusy(bool busy);

    PageHost& m_host;
    QWidget* m_working;  // shown while a copy is restored
    QLabel* m_empty;
    QPushButton* m_openFolder;
    QString m_folder;
    Json m_copies = Json::array();
    bool m_busy = false;
};

}  // namespace kerovane::ui

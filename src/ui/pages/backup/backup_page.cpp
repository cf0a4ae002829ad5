/*
 * Lets the user write all data to a JSON file or replace it from one, with the safety copies in a
 * panel below. Each action runs the same way: check that nothing else is running, ask for a file,
 * mark the page busy, call the backend, and clear the mark in whichever callback answers. The page
 * and the copies panel hold each other back, so a backup, a restore and work on a copy do not
 * overlap. The busy state has no flag of its own: it is the visibility of m_busy.
 */
#include "ui/pages/backup/backup_page.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "common/clock.h"
#include "ui/backend.h"
#include "ui/dialogs.h"
#include "ui/pages/backup/safety_copies_panel.h"
#include "ui/widgets/button.h"
#include "ui/widgets/page_title.h"
#include "ui/widgets/panel.h"
#include "ui/widgets/responsive_grid.h"

namespace kerovane::ui {

BackupPage::BackupPage(PageHost& host, QWidget* parent) : Page(host, parent)
{
    stack()->addWidget(new PageTitle(QStringLiteral("Sauvegarde et restauration"),
                                     QStringLiteral("Exportez toutes les données de l’application dans un fichier "
                                                    "JSON, puis restaurez-les en cas de besoin."),
                                     this));

    auto* panel = new Panel(Panel::Direction::Vertical, this);
    panel->setObjectName(QStringLiteral("backupPanel"));
    // Made before the two columns, because makeColumn uses it as their parent.
    m_columns = new ResponsiveGrid(2, panel);

    QWidget* backup = makeColumn(QStringLiteral("Sauvegarde"),
                                 QStringLiteral("Inclut école, années scolaires, classes, élèves, photos, matières, "
                                                "notes, bulletins et paramètres."));
    m_generate = makeButton(QStringLiteral("Générer une sauvegarde"), ButtonKind::Primary, ButtonSize::Normal,
                            QStringLiteral("makeBackup"), backup);
    m_generate->setAccessibleName(m_generate->text());
    m_generate->setToolTip(QStringLiteral("Demande où enregistrer le fichier, puis y écrit toutes les données."));
    backup->layout()->addWidget(m_generate);
    connect(m_generate, &QPushButton::clicked, this, &BackupPage::makeBackup);
    m_columns->addWidget(backup);

    QWidget* restore = makeColumn(QStringLiteral("Restauration"),
                                  QStringLiteral("Choisissez un fichier de sauvegarde JSON généré par l’application."));
    auto* chooser = new QWidget(restore);
    auto* chooserRow = new QHBoxLayout(chooser);
    chooserRow->setContentsMargins(0, 0, 0, 0);
    chooserRow->setSpacing(12);
    m_choose = makeButton(QStringLiteral("Choisir un fichier"), ButtonKind::Plain, ButtonSize::Normal,
                          QStringLiteral("chooseBackupFile"), chooser);
    m_choose->setAccessibleName(m_choose->text());
    m_choose->setToolTip(QStringLiteral("La restauration commence dès qu’un fichier est choisi, après confirmation."));
    m_chosen = makeLabel(QStringLiteral("Aucun fichier choisi"), "muted", chooser);
    m_chosen->setObjectName(QStringLiteral("chosenFile"));
    chooserRow->addWidget(m_choose);
    chooserRow->addWidget(m_chosen, 1);
    restore->layout()->addWidget(chooser);
    // One click runs the whole sequence of choosing, confirming and restoring; there is no
    // separate button to start the restore.
    connect(m_choose, &QPushButton::clicked, this, &BackupPage::chooseAndRestore);
    m_columns->addWidget(restore);
    panel->box()->addWidget(m_columns);

    m_busy = new QWidget(panel);
    m_busy->setObjectName(QStringLiteral("busyIndicator"));
    auto* busyRow = new QHBoxLayout(m_busy);
    busyRow->setContentsMargins(0, 8, 0, 0);
    busyRow->setSpacing(12);
    auto* progress = new QProgressBar(m_busy);
    progress->setRange(0, 0);  // no known end: it moves while the work runs
    progress->setTextVisible(false);
    progress->setFixedWidth(180);
    m_busyText = makeLabel(QString(), "strong", m_busy);
    m_busyText->setObjectName(QStringLiteral("busyText"));
    progress->setAccessibleName(QStringLiteral("Travail en cours"));
    busyRow->addWidget(progress);
    busyRow->addWidget(m_busyText, 1);
    // Hidden means idle, so this also sets the starting state that isBusy() reads.
    m_busy->hide();
    panel->box()->addWidget(m_busy);
    stack()->addWidget(panel);

    m_copies = new SafetyCopiesPanel(host, this);
    // One whole-store change at a time: a copy being restored holds the
    // backup's actions back, as a backup being written holds the copies'.
    connect(m_copies, &SafetyCopiesPanel::busyChanged, this, [this](bool busy) {
        // Both sides must be idle: the end of the panel's work alone must not enable these buttons
        // while a backup is still being written.
        m_generate->setEnabled(!busy && !isBusy());
        m_choose->setEnabled(!busy && !isBusy());
    });
    stack()->addWidget(m_copies);
}

// Returns a column holding a heading and a text, to which the constructor adds the control through
// layout(). The caller still has to add the column to the grid, since being its child does not
// place it there.
QWidget* BackupPage::makeColumn(const QString& heading, const QString& text)
{
    auto* column = new QWidget(m_columns);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 12, 0);
    layout->setSpacing(10);
    layout->addWidget(makeLabel(heading, "heading", column));
    layout->addWidget(makeLabel(text, "text", column));
    return column;
}

void BackupPage::showState(const actions::WindowState&)
{
    // Nothing of the state is shown; each new state (after a restore, say)
    // may come with a new copy.
    m_copies->refresh();
}

void BackupPage::setLayoutMode(LayoutMode mode)
{
    // Any mode other than Wide puts the restore column under the backup one.
    m_columns->setColumns(mode == LayoutMode::Wide ? 2 : 1);
}

bool BackupPage::isBusy() const
{
    // isHidden() and not !isVisible(): a widget also counts as not visible while its window or
    // parent is hidden, which would make running work look idle.
    return !m_busy->isHidden();
}

// Both starts and ends the busy state: a text shows the indicator and disables the actions, an
// empty one hides it and enables them again. The two buttons also wait for the copies panel, so an
// empty text while that panel is busy leaves them disabled.
void BackupPage::setBusy(const QString& what)
{
    m_busyText->setText(what);
    m_busy->setVisible(!what.isEmpty());
    m_generate->setEnabled(what.isEmpty() && !m_copies->isBusy());
    m_choose->setEnabled(what.isEmpty() && !m_copies->isBusy());
    // The other half of the mutual exclusion: the copies cannot be used while this page works.
    m_copies->setEnabled(what.isEmpty());
}

void BackupPage::makeBackup()
{
    // Tested here as well as through the disabled buttons, so the rule does not rest on the state
    // of a button alone.
    if (isBusy() || m_copies->isBusy())
        return;
    const QString name =
        QStringLiteral("sauvegarde_bulletin_scolaire_%1.json").arg(QString::fromStdString(todayDate()));
    const auto path = host().dialogs().chooseSavePath(this, name, {QStringLiteral("json")});
    // No path means no file was chosen. The page is not yet busy at this point, so there is
    // nothing to undo.
    if (!path)
        return;
    // From here on each of the two callbacks must call setBusy({}); one that did not would leave
    // the indicator running and the actions disabled.
    setBusy(QStringLiteral("Sauvegarde en cours…"));
    host().backend().writeBackup(
        *path, this,
        [this](Json) {
            setBusy({});
            // Writing a backup replaces no data, so unlike a restore it asks for no reload.
            host().notify(QStringLiteral("Sauvegarde générée et vérifiée."));
        },
        [this](const QString& error) {
            setBusy({});
            showFailure(error);
        });
}

void BackupPage::chooseAndRestore()
{
    if (isBusy() || m_copies->isBusy())
        return;
    const auto path = host().dialogs().chooseFile(this, FileKind::Json);
    if (!path)
        return;
    const QString name = QFileInfo(*path).fileName();
    // Set before the question, so the label names the last file picked, whatever the answer.
    m_chosen->setText(name);
    // The last way out before the data is replaced: a refusal returns with the page still idle and
    // nothing sent.
    if (!host().dialogs().confirm(this,
                                  QStringLiteral("Restaurer cette sauvegarde ? Les données actuelles seront "
                                                 "remplacées."),
                                  QStringLiteral("Fichier : %1").arg(name)))
        return;
    setBusy(QStringLiteral("Restauration en cours…"));
    host().backend().restoreBackup(
        *path, this,
        [this](Json) {
            setBusy({});
            host().notify(QStringLiteral("Restauration terminée."));
            // The data behind the window has been replaced, so the state must be loaded again.
            // When it arrives, showState refreshes the list of copies too.
            host().load();
        },
        [this](const QString& error) {
            // A failure frees the page and says why, but asks for no reload: the window keeps the
            // state it was showing.
            setBusy({});
            showFailure(error);
        });
}

}  // namespace kerovane::ui

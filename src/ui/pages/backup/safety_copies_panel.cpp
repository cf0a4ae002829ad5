/*
 * Lists the safety copies in a table and has the backend restore the one the user picks. An answer
 * to GET /copies goes from refresh() into show(), which rebuilds the folder path, the rows and the
 * empty note. A row's button calls restore() with the copy's name; it asks for confirmation, turns
 * the busy state on, posts the name and, on either outcome, ends the busy state and fetches the
 * list again. m_busy is shared: setBusy() changes the widgets already there, and show() reads it
 * for the rows it builds.
 */
#include "ui/pages/backup/safety_copies_panel.h"

#include <QBoxLayout>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include "common/file_size.h"
#include "common/values.h"
#include "ui/backend.h"
#include "ui/dialogs.h"
#include "ui/failure_text.h"
#include "ui/frame/page.h"
#include "ui/widgets/button.h"

namespace kerovane::ui {

namespace {

QString textOf(const Json& copy, const char* name)
{
    return QString::fromStdString(textOrEmpty(member(copy, name)));
}

// "15/12/2026 à 09:05".
QString momentOf(const Json& copy)
{
    const QString date = textOf(copy, "date");
    // The slices below count on ten characters laid out as year, month and day. A text of another
    // length, the empty one included, is returned as it is and without the time.
    if (date.size() != 10)
        return date;
    // A date "2026-12-15" with the time "09:05" gives "15", "12" and "2026", hence "15/12/2026 à
    // 09:05". Passing the four values in one arg() call keeps a percent sign in one of them from
    // being taken for a placeholder.
    return QStringLiteral("%1/%2/%3 à %4").arg(date.mid(8, 2), date.mid(5, 2), date.left(4), textOf(copy, "time"));
}

}  // namespace

SafetyCopiesPanel::SafetyCopiesPanel(PageHost& host, QWidget* parent)
    : SimpleTable({QStringLiteral("Date"), QStringLiteral("Raison"), QStringLiteral("Taille"),
                   QStringLiteral("Actions")},
                  parent),
      m_host(host)
{
    setObjectName(QStringLiteral("safetyCopiesPanel"));
    // With no copies the table is hidden and m_empty speaks in its place, so the table's own empty
    // row is not wanted.
    setEmptyRowShown(false);

    auto* top = new QWidget(this);
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(0, 0, 0, 0);
    topRow->setSpacing(12);
    auto* words = new QWidget(top);
    auto* wordsColumn = new QVBoxLayout(words);
    wordsColumn->setContentsMargins(0, 0, 0, 0);
    wordsColumn->setSpacing(10);
    wordsColumn->addWidget(makeLabel(QStringLiteral("Copies de sécurité"), "heading", words));
    wordsColumn->addWidget(makeLabel(QStringLiteral("Le programme copie toute la base chaque jour à la première "
                                                    "ouverture, avant chaque restauration et avant chaque clôture "
                                                    "d’année. Une copie restaurée remplace les données actuelles, "
                                                    "qui sont elles-mêmes copiées d’abord."),
                                     "text", words));
    topRow->addWidget(words, 1);
    m_openFolder = makeButton(QStringLiteral("Ouvrir le dossier"), ButtonKind::Plain, ButtonSize::Normal,
                              QStringLiteral("openCopiesFolder"), top);
    m_openFolder->setAccessibleName(m_openFolder->text());
    m_openFolder->setToolTip(QStringLiteral("Montre le dossier des copies dans le gestionnaire de fichiers."));
    topRow->addWidget(m_openFolder, 0, Qt::AlignTop);
    connect(m_openFolder, &QPushButton::clicked, this, &SafetyCopiesPanel::openFolder);
    // Index 0 puts the heading above what the base class already has in the box; the busy strip
    // then goes in at index 1, between the heading and the rest.
    box()->insertWidget(0, top);

    m_working = new QWidget(this);
    m_working->setObjectName(QStringLiteral("copyRestoring"));
    auto* workingRow = new QHBoxLayout(m_working);
    workingRow->setContentsMargins(0, 0, 0, 0);
    workingRow->setSpacing(12);
    auto* progress = new QProgressBar(m_working);
    progress->setRange(0, 0);  // no known end: it moves while the copy is restored
    progress->setTextVisible(false);
    progress->setFixedWidth(180);
    progress->setAccessibleName(QStringLiteral("Travail en cours"));
    workingRow->addWidget(progress);
    workingRow->addWidget(makeLabel(QStringLiteral("Restauration de la copie en cours…"), "strong", m_working), 1);
    m_working->hide();
    box()->insertWidget(1, m_working);

    m_empty = makeLabel(QStringLiteral("Aucune copie pour l’instant."), "muted", this);
    m_empty->setObjectName(QStringLiteral("noCopies"));
    m_empty->setAlignment(Qt::AlignHCenter);
    box()->addWidget(m_empty);
    // Brings the panel to its resting state before the first fetch: no folder, so its button is
    // disabled, the table hidden and the note visible. It has to come after the widgets above are
    // made, since show() uses them.
    show(Json{{"copies", Json::array()}});
}

void SafetyCopiesPanel::refresh()
{
    m_host.backend().send(
        {"/copies", "GET", Json()}, this, [this](Json listed) { show(listed); },
        [this](const QString& error) { m_host.notifyFailure(failureText(error)); });
}

// This show() hides QWidget::show() for calls made through this class.
void SafetyCopiesPanel::show(const Json& listed)
{
    const Json* folder = member(listed, "folder");
    // A folder that is absent or not a text becomes an empty path, which disables the button here
    // and makes openFolder() return at once.
    m_folder = folder && folder->is_string() ? QString::fromStdString(folder->get<std::string>()) : QString();
    m_openFolder->setEnabled(!m_folder.isEmpty() && !m_busy);
    const Json* copies = member(listed, "copies");
    // The list is kept because restore() later looks up a copy's moment in it by name. Anything
    // but an array counts as no copies.
    m_copies = copies && copies->is_array() ? *copies : Json::array();

    std::vector<std::vector<TableCell>> rows;
    for (const Json& copy : m_copies) {
        const QString name = textOf(copy, "name");
        const QString moment = momentOf(copy);
        // The button is made without a parent and handed to the row's cell below.
        auto* button = makeButton(QStringLiteral("Restaurer cette copie"), ButtonKind::Plain, ButtonSize::Small,
                                  QStringLiteral("restoreCopy_") + name, nullptr);
        button->setAccessibleName(button->text());
        button->setAccessibleDescription(QStringLiteral("Copie du %1").arg(moment));
        // refresh() may be answered while a restore runs, so new buttons must start in the current
        // busy state, not simply enabled.
        button->setEnabled(!m_busy);
        // The name is captured by value: the loop's reference to the copy does not outlive this
        // call, and a row number would change meaning with the next list.
        connect(button, &QPushButton::clicked, this, [this, name] { restore(name); });
        const auto size = static_cast<std::uintmax_t>(toNumber(member(copy, "size"), 0.0));
        rows.push_back({TableCell::strong(moment), TableCell::plain(textOf(copy, "reason_label")),
                        TableCell::plain(QString::fromStdString(fileSizeText(size))), TableCell::of(button)});
    }
    setRows(std::move(rows));
    table()->setVisible(!m_copies.empty());
    m_empty->setVisible(m_copies.empty());
}

void SafetyCopiesPanel::setBusy(bool busy)
{
    m_busy = busy;
    m_working->setVisible(busy);
    // The end of a restore enables this button only if there is a folder to open, the same rule as
    // in show().
    m_openFolder->setEnabled(!busy && !m_folder.isEmpty());
    // Column 3 is "Actions" in the header list given to the constructor; moving that column means
    // changing this index too.
    for (int row = 0; row < rowCount(); ++row)
        if (QWidget* button = cellWidget(row, 3))
            button->setEnabled(!busy);
    // Sent last, so a listener that calls isBusy() already gets the new value.
    emit busyChanged(busy);
}

void SafetyCopiesPanel::restore(const QString& name)
{
    // The method is public, so disabled buttons alone would not keep a second restore from
    // starting over the first.
    if (m_busy)
        return;
    QString moment;
    for (const Json& copy : m_copies)
        if (textOf(copy, "name") == name)
            moment = momentOf(copy);
    // The moment is still empty if the name is not in the list last shown, or if that copy has an
    // empty date; nothing is then asked or sent.
    if (moment.isEmpty())
        return;
    if (!m_host.dialogs().confirm(this, QStringLiteral("Restaurer la copie du %1 ?").arg(moment),
                                  QStringLiteral("Les données actuelles seront remplacées par celles de cette copie. "
                                                 "Elles sont d’abord copiées elles-mêmes : cette copie restera dans "
                                                 "la liste.")))
        return;
    setBusy(true);
    m_host.backend().send(
        {"/copies/restore", "POST", Json{{"name", name.toStdString()}}}, this,
        [this, moment](Json) {
            // The busy state ends before the list is fetched again, so that the rows built from
            // the answer have enabled buttons.
            setBusy(false);
            m_host.notify(QStringLiteral("Copie du %1 restaurée.").arg(moment));
            m_host.load();
            refresh();
        },
        [this](const QString& error) {
            // A failure also releases the buttons and refreshes the list, but the window's state
            // is not loaded again.
            setBusy(false);
            m_host.notifyFailure(failureText(error));
            refresh();
        });
}

void SafetyCopiesPanel::openFolder()
{
    if (m_folder.isEmpty())
        return;
    if (!m_host.dialogs().openFolder(this, m_folder))
        m_host.notifyFailure(
            QStringLiteral("Le dossier %1 n’a pas pu être ouvert.").arg(QDir::toNativeSeparators(m_folder)));
}

}  // namespace kerovane::ui

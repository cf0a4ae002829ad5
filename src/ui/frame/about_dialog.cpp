/*
 * Shows the "À propos" window, built once in the constructor from the data file's path and the
 * table of libraries; nothing redraws it later. The constructor keeps the labels and buttons in
 * members, and the text getters read back what those labels show. showOver either brings a visible
 * dialog forward or creates one that deletes itself on closing. Opening the folder and reporting a
 * failure both go through the Dialogs object, held by reference, so it must outlive the dialog.
 */
#include "ui/frame/about_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "bulletins/credit_line.h"
#include "common/build_config.h"
#include "ui/dialogs.h"
#include "ui/widgets/button.h"
#include "ui/widgets/panel.h"
#include "ui/widgets/style.h"

namespace kerovane::ui {

// The table is built on the first call and kept until the program ends, so the returned reference
// stays valid. The dialog shows the entries in this order.
const std::vector<LibraryLicence>& librariesUsed()
{
    static const std::vector<LibraryLicence> libraries = {
        {"Qt 6", "LGPLv3"},           {"SQLite", "domaine public"},
        {"nlohmann/json", "MIT"},     {"libqpdf", "Apache-2.0"},
        {"libzip", "BSD-3-Clause"},   {"zlib", "licence zlib"},
        {"libpng", "licence libpng"}, {"libjpeg-turbo", "IJG / BSD"},
        {"ICU", "licence Unicode"},   {"libcsv", "LGPL-2.1"},
        {"pugixml", "MIT"},           {"libxlsxwriter", "BSD-2-Clause"},
        {"libexif", "LGPL-2.1"},      {"libhyphen", "LGPL-2.1 / MPL-1.1"},
    };
    return libraries;
}

namespace {

// The role is set before the label is ever shown: Qt matches a style sheet's property selectors
// when it polishes a widget, not each time a property changes.
QLabel* label(const QString& text, const char* role, const QString& objectName, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Left to itself, QLabel guesses the format, and a path that looks like markup would be
    // rendered instead of shown as it is.
    label->setTextFormat(Qt::PlainText);
    label->setProperty("role", role);
    label->setObjectName(objectName);
    return label;
}

// Buttons are read aloud by what they show.
QPushButton* labelledButton(const QString& text, ButtonKind kind, const QString& objectName, QWidget* parent)
{
    QPushButton* button = makeButton(text, kind, ButtonSize::Normal, objectName, parent);
    button->setAccessibleName(text);
    return button;
}

}  // namespace

// Stacks the identity panel, the libraries and the close button. An empty `dataFile` is accepted:
// a sentence takes the place of the path and the folder button is disabled.
AboutDialog::AboutDialog(const QString& dataFile, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("aboutDialog"));
    setWindowTitle(QStringLiteral("À propos de Kerovane"));
    // The frame's style sheet reaches the dialog; only its background is its own.
    setStyleSheet(QStringLiteral("QDialog#aboutDialog { background: qlineargradient(x1:0, y1:0, x2:1, y2:1,"
                                 " stop:0 #fff36d, stop:0.52 #fff7a8, stop:1 #fff9c7); }"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPanelPadding, kPanelPadding, kPanelPadding, kPanelPadding);
    layout->setSpacing(kPageSpacing);

    auto* identity = new Panel(Panel::Direction::Vertical, this);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(14);
    auto* icon = new QLabel(identity);
    icon->setPixmap(QPixmap(QStringLiteral(":/icons/kerovane-64.png")));
    icon->setFixedSize(64, 64);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(label(QString::fromUtf8(build::kProductName), "heading", QStringLiteral("aboutName"), identity));
    m_version = label(QStringLiteral("Version %1").arg(QString::fromUtf8(build::kVersion)), "text",
                      QStringLiteral("aboutVersion"), identity);
    names->addWidget(m_version);
    heading->addWidget(icon);
    heading->addLayout(names, 1);
    identity->box()->addLayout(heading);

    identity->box()->addWidget(label(QStringLiteral("Fichier de données"), "caption", QString(), identity));
    const bool known = !dataFile.isEmpty();
    m_dataFile = label(known ? QDir::toNativeSeparators(dataFile)
                             : QStringLiteral("Emplacement inconnu : aucun dossier de configuration n’a été trouvé."),
                       known ? "strong" : "muted", QStringLiteral("aboutDataFile"), identity);
    m_dataFile->setWordWrap(true);
    m_dataFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    identity->box()->addWidget(m_dataFile);
    // The path without its last part: /home/a/k.db gives /home/a. An unknown file leaves it empty.
    m_folder = known ? QFileInfo(dataFile).absolutePath() : QString();
    m_openFolder = labelledButton(QStringLiteral("Ouvrir le dossier"), ButtonKind::Ghost,
                                  QStringLiteral("openDataFolder"), identity);
    m_openFolder->setEnabled(known);
    identity->box()->addWidget(m_openFolder, 0, Qt::AlignLeft);
    m_credit = label(QString::fromStdString(bulletins::creditLine()), "small", QStringLiteral("aboutCredit"), identity);
    m_credit->setWordWrap(true);
    identity->box()->addWidget(m_credit);
    layout->addWidget(identity);

    // Two columns of name and licence: the list stays short enough for a
    // small screen.
    auto* libraries = new Panel(Panel::Direction::Vertical, this);
    libraries->setObjectName(QStringLiteral("aboutLibraries"));
    libraries->box()->addWidget(label(QStringLiteral("Bibliothèques utilisées"), "caption", QString(), libraries));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(6);
    const auto& used = librariesUsed();
    // Rounded up, so that an odd count puts the extra entry in the first column: the 14 libraries
    // give 7 a column, while 13 would give 7 and 6.
    const int perColumn = int(used.size() + 1) / 2;
    for (int i = 0; i < int(used.size()); ++i) {
        QLabel* name = label(QString::fromUtf8(used[i].name), "strong", QString(), libraries);
        QLabel* licence = label(QString::fromUtf8(used[i].licence), "text", QString(), libraries);
        // Each column of entries takes two grid columns, name then licence. Entry 7 lands at row 7
        // % 7 = 0 and column 7 / 7 * 2 = 2, the top of the second pair.
        const int column = (i / perColumn) * 2;
        grid->addWidget(name, i % perColumn, column);
        grid->addWidget(licence, i % perColumn, column + 1);
        m_libraries.emplace_back(name, licence);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    libraries->box()->addLayout(grid);
    layout->addWidget(libraries);

    m_close = labelledButton(QStringLiteral("Fermer"), ButtonKind::Primary, QStringLiteral("closeAbout"), this);
    layout->addWidget(m_close, 0, Qt::AlignRight);

    connect(m_openFolder, &QPushButton::clicked, this, &AboutDialog::openFolder);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    setTabOrder(m_openFolder, m_close);
    // Enter closes, as Escape does, unless "Ouvrir le dossier" has the focus.
    m_close->setDefault(true);
    m_close->setFocus();
    // Done last, since the height hint depends on all the widgets added above.
    resize(640, sizeHint().height());
}

// `parent` must not be null, as its direct children are searched first. When a visible dialog is
// found, `dataFile` and `dialogs` go unused and it keeps the path it was built with.
AboutDialog* AboutDialog::showOver(QWidget* parent, const QString& dataFile, Dialogs& dialogs)
{
    auto* open = parent->findChild<AboutDialog*>(QString(), Qt::FindDirectChildrenOnly);
    // A dialog closed a moment ago lingers until deleted: it does not count.
    if (open && open->isVisible()) {
        open->raise();
        open->activateWindow();
        return open;
    }
    auto* dialog = new AboutDialog(dataFile, dialogs, parent);
    // The dialog frees itself once closed, so a caller must not use the returned pointer after
    // that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

QString AboutDialog::versionText() const
{
    return m_version->text();
}

QString AboutDialog::dataFileText() const
{
    return m_dataFile->text();
}

QString AboutDialog::creditText() const
{
    return m_credit->text();
}

std::vector<std::pair<QString, QString>> AboutDialog::libraryTexts() const
{
    std::vector<std::pair<QString, QString>> texts;
    for (const auto& [name, licence] : m_libraries)
        texts.emplace_back(name->text(), licence->text());
    return texts;
}

// The button that leads here is enabled only for a known path, so m_folder is not empty on a
// click.
void AboutDialog::openFolder()
{
    if (!m_dialogs.openFolder(this, m_folder))
        m_dialogs.alert(this, QStringLiteral("Le dossier %1 n’a pas pu être ouvert.")
                                  .arg(QDir::toNativeSeparators(m_folder)));
}

}  // namespace kerovane::ui

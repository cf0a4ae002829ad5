/*
 * Carries out the application's dialogs with Qt's message boxes, choosers and colour picker. The
 * file choosers share one path: startFolder() picks where to open, the user chooses, and
 * rememberFolder() stores the folder under a key in QSettings for the next time. An empty path
 * from Qt means the user cancelled, and then nothing is remembered. saveFile() goes on to write
 * the bytes itself, while chooseSavePath() only returns a path. showPdf() has two forms, chosen at
 * build time by whether Qt PDF is present.
 */
#include "ui/qt_dialogs.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

#include <filesystem>

#include "common/protected_files.h"
#include "ui/pdf_window.h"

namespace kerovane::ui {

bool QtDialogs::confirm(QWidget* parent, const QString& question, const QString& detail)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Kerovane"), question, QMessageBox::NoButton, parent);
    box.setInformativeText(detail);
    // Our own French captions: they do not depend on Qt's translation being installed.
    QPushButton* yes = box.addButton(QStringLiteral("Confirmer"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
    // Enter, Escape and closing the box all lead to the cancel button, so only a deliberate choice
    // confirms.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    yes->setAccessibleName(yes->text());
    cancel->setAccessibleName(cancel->text());
    box.exec();
    // With buttons added by hand, the value returned by exec() does not identify a button, so the
    // clicked one is compared instead.
    return box.clickedButton() == yes;
}

void QtDialogs::alert(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Kerovane"), text, QMessageBox::NoButton, parent);
    // As the only button, OK also answers Escape and the closing of the box.
    box.setDefaultButton(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
    box.exec();
}

namespace {

// Where a chooser opens: the folder used last for that kind of file
// (remembered between runs), else the user's pictures for images and
// documents for the rest, else the home folder.
QString startFolder(const QString& kind, QStandardPaths::StandardLocation fallback)
{
    // A default QSettings is found through the application's and organization's names, so these
    // must be set before the first chooser opens. A remembered folder that has since been deleted
    // or unplugged is passed over.
    const QString remembered = QSettings().value(QStringLiteral("folders/") + kind).toString();
    if (!remembered.isEmpty() && QDir(remembered).exists())
        return remembered;
    const QString standard = QStandardPaths::writableLocation(fallback);
    return !standard.isEmpty() && QDir(standard).exists() ? standard : QDir::homePath();
}

void rememberFolder(const QString& kind, const QString& chosenFile)
{
    QSettings().setValue(QStringLiteral("folders/") + kind, QFileInfo(chosenFile).absolutePath());
}

}  // namespace

std::optional<QString> QtDialogs::chooseFile(QWidget* parent, FileKind kind)
{
    const bool image = kind == FileKind::Image;
    QString filter = QStringLiteral("JSON (*.json)");
    // Both cases are listed because a filter may be matched case-sensitively on some systems. A
    // kind that is neither an image nor a spreadsheet keeps the JSON filter.
    if (image)
        filter = QStringLiteral("Images PNG ou JPEG (*.png *.jpg *.jpeg *.PNG *.JPG *.JPEG)");
    else if (kind == FileKind::Spreadsheet)
        filter = QStringLiteral("Tableurs (*.xlsx *.csv *.txt);;Classeurs Excel (*.xlsx);;Fichiers CSV (*.csv *.txt)");
    // Spreadsheets and JSON files share one remembered folder; images have their own.
    const QString memory = image ? QStringLiteral("images") : QStringLiteral("documents");
    const QString folder =
        startFolder(memory, image ? QStandardPaths::PicturesLocation : QStandardPaths::DocumentsLocation);
    const QString path = QFileDialog::getOpenFileName(parent, QStringLiteral("Choisir un fichier"), folder, filter);
    if (path.isEmpty())
        return std::nullopt;
    rememberFolder(memory, path);
    return path;
}

std::optional<QString> QtDialogs::chooseSavePath(QWidget* parent, const QString& proposedName,
                                                 const QStringList& extensions)
{
    // Filters are built in the order of the extensions, so an index in one list is valid in the
    // other; the lookup of the chosen filter below relies on it. For example, "csv" gives "CSV
    // (*.csv)".
    QStringList filters;
    for (const QString& extension : extensions)
        filters << (extension == QStringLiteral("xlsx")
                        ? QStringLiteral("Classeur Excel (*.xlsx)")
                        : extension.toUpper() + QStringLiteral(" (*.") + extension + QStringLiteral(")"));
    const QString folder = startFolder(QStringLiteral("saved"), QStandardPaths::DocumentsLocation);
    QString selected = filters.value(0);
    QString path =
        QFileDialog::getSaveFileName(parent, QStringLiteral("Enregistrer sous"), QDir(folder).filePath(proposedName),
                                     filters.join(QStringLiteral(";;")), &selected);
    if (path.isEmpty())
        return std::nullopt;
    // The format follows the extension: a name typed without one gets the
    // chosen filter's.
    const QString suffix = QFileInfo(path).suffix().toLower();
    // With xlsx and csv offered and the CSV filter selected, "notes" becomes "notes.csv" and
    // "notes.v2" becomes "notes.v2.csv", since "v2" is not an offered extension. "NOTES.CSV" is
    // kept as typed because the suffix is compared in lower case, so the extensions passed in must
    // be lower case. An unrecognised filter falls back to the first extension.
    if (!extensions.contains(suffix)) {
        const qsizetype index = filters.indexOf(selected);
        path += QStringLiteral(".") + extensions.value(index < 0 ? 0 : index);
    }
    rememberFolder(QStringLiteral("saved"), path);
    return path;
}

std::optional<QColor> QtDialogs::chooseColor(QWidget* parent, const QColor& initial)
{
    const QColor color = QColorDialog::getColor(initial, parent);
    // The picker returns an invalid colour when the user cancels.
    if (!color.isValid())
        return std::nullopt;
    return color;
}

SaveResult QtDialogs::saveFile(QWidget* parent, const QString& proposedName, const QByteArray& bytes)
{
    // Uses the same memory as chooseSavePath(), so both open in the folder last saved to.
    const QString folder = startFolder(QStringLiteral("saved"), QStandardPaths::DocumentsLocation);
    const QString path =
        QFileDialog::getSaveFileName(parent, QStringLiteral("Enregistrer sous"), QDir(folder).filePath(proposedName));
    if (path.isEmpty())
        return {SaveOutcome::Cancelled, {}};
    rememberFolder(QStringLiteral("saved"), path);
    // The database file chosen by mistake would be replaced under the open
    // connection, and the next start would find no database.
    if (isProtectedFile(std::filesystem::path(path.toStdU16String())))
        return {SaveOutcome::Failed,
                QStringLiteral("Ce fichier appartient à la base de données ouverte : choisissez un autre nom ou "
                               "un autre dossier.")};
    // Written beside the target and renamed, so a failure never leaves half a file.
    QSaveFile file(path);
    // The steps run in this order and stop at the first failure. A short write counts as one. The
    // target is replaced only by commit(); before that, an existing file keeps its contents.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return {SaveOutcome::Failed, file.errorString()};
    return {SaveOutcome::Saved, {}, path};
}

bool QtDialogs::showPdf(QWidget* parent, const QString& title, const QByteArray& pdf, const QString& fileName)
{
#ifdef KEROVANE_HAVE_QTPDF
    auto* window = new PdfWindow(pdf, title, fileName, *this, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // A window that was never shown is never closed, so WA_DeleteOnClose would not free it; it is
    // deleted here.
    if (!window->isLoaded()) {
        delete window;
        return false;
    }
    window->show();
    window->raise();
    window->activateWindow();
    return true;
#else
    // Without Qt PDF the system's viewer shows a copy of the document.
    (void)parent;
    (void)title;
    (void)fileName;
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("kerovane-XXXXXX.pdf")));
    // The viewer reads the file after this function has returned, so the copy must outlive the
    // `file` object.
    file.setAutoRemove(false);
    if (!file.open() || file.write(pdf) != pdf.size())
        return false;
    // Closing flushes the bytes to disk before the viewer opens the file.
    file.close();
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.fileName()));
#endif
}

bool QtDialogs::openFolder(QWidget*, const QString& folder)
{
    // Without this check, a path to an ordinary file would open in the program associated with it.
    if (!QFileInfo(folder).isDir())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

}  // namespace kerovane::ui

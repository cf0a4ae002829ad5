#include "ui/qt_dialogs.h"

#include <QBuffer>
#include <QColorDialog>
#include <QCoreApplication>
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
#include <QVBoxLayout>

#ifdef KEROVANE_HAVE_QTPDF
#include <QPdfDocument>
#include <QPdfView>
#endif

namespace kerovane::ui {

namespace {

// Where files are offered for saving is a preference of the window, not
// school data: it lives in the user's settings under the program's name,
// never in the database.
const QString kSaveFolderKey = QStringLiteral("fenetre/dossierEnregistrement");

QString rememberedSaveFolder()
{
    const QSettings settings(QCoreApplication::applicationName(), QCoreApplication::applicationName());
    const QString folder = settings.value(kSaveFolderKey).toString();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return downloads.isEmpty() ? QDir::homePath() : downloads;
}

void rememberSaveFolder(const QString& savedFile)
{
    QSettings settings(QCoreApplication::applicationName(), QCoreApplication::applicationName());
    settings.setValue(kSaveFolderKey, QFileInfo(savedFile).absolutePath());
}

}  // namespace

bool QtDialogs::confirm(QWidget* parent, const QString& question, const QString& detail)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Kerovane"), question, QMessageBox::NoButton, parent);
    box.setInformativeText(detail);
    // Our own French captions: they do not depend on Qt's translation being installed.
    QPushButton* yes = box.addButton(QStringLiteral("Confirmer"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    yes->setAccessibleName(yes->text());
    cancel->setAccessibleName(cancel->text());
    box.exec();
    return box.clickedButton() == yes;
}

void QtDialogs::alert(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Kerovane"), text, QMessageBox::NoButton, parent);
    box.setDefaultButton(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
    box.exec();
}

std::optional<QString> QtDialogs::chooseFile(QWidget* parent, FileKind kind)
{
    const QString filter = kind == FileKind::Image
                               ? QStringLiteral("Images (*.png *.jpg *.jpeg *.gif *.bmp *.webp *.svg)")
                               : QStringLiteral("JSON (*.json)");
    const QString path = QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QColor> QtDialogs::chooseColor(QWidget* parent, const QColor& initial)
{
    const QColor color = QColorDialog::getColor(initial, parent);
    if (!color.isValid())
        return std::nullopt;
    return color;
}

SaveResult QtDialogs::saveFile(QWidget* parent, const QString& proposedName, const QByteArray& bytes)
{
    const QString path =
        QFileDialog::getSaveFileName(parent, QString(), QDir(rememberedSaveFolder()).filePath(proposedName));
    if (path.isEmpty())
        return {SaveOutcome::Cancelled, {}, {}};
    // Written beside the target and renamed, so a failure never leaves half a file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return {SaveOutcome::Failed, file.errorString(), {}};
    rememberSaveFolder(path);
    return {SaveOutcome::Saved, {}, path};
}

void QtDialogs::showPdf(QWidget* parent, const QString& title, const QByteArray& pdf)
{
#ifdef KEROVANE_HAVE_QTPDF
    auto* window = new QWidget(parent, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(title);
    window->resize(900, 1000);
    // The document reads from the buffer for as long as it is shown.
    auto* buffer = new QBuffer(window);
    buffer->setData(pdf);
    buffer->open(QIODevice::ReadOnly);
    auto* document = new QPdfDocument(window);
    document->load(buffer);
    auto* view = new QPdfView(window);
    view->setDocument(document);
    view->setPageMode(QPdfView::PageMode::MultiPage);
    view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    window->show();
#else
    (void)parent;
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("kerovane-XXXXXX.pdf")));
    file.setAutoRemove(false);
    if (file.open() && file.write(pdf) == pdf.size()) {
        file.close();
        QDesktopServices::openUrl(QUrl::fromLocalFile(file.fileName()));
    }
    (void)title;
#endif
}

bool QtDialogs::openFolder(QWidget*, const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

}  // namespace kerovane::ui

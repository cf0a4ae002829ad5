/*
 * Shows a PDF held in memory and lets the user print it or save it. The constructor passes the
 * bytes through a buffer to a QPdfDocument, which feeds both the view and printing, while saving
 * hands over the original bytes rather than anything rendered. Outcomes appear in the toolbar's
 * status label, except a failed save, which raises an alert. A caller checks isLoaded() before
 * showing the window. printDocument() needs no window, just a document and a printer.
 */
#include "ui/pdf_window.h"

#ifdef KEROVANE_HAVE_QTPDF

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/dialogs.h"
#include "ui/widgets/button.h"

namespace kerovane::ui {

namespace {

// Pages are rendered at no more than this for printing: enough for text and
// photos, while a page at a printer's full 1200 dpi would take half a
// gigabyte of memory.
constexpr double kMaxPrintDpi = 300;

}  // namespace

PdfWindow::PdfWindow(const QByteArray& pdf, const QString& title, const QString& fileName, Dialogs& dialogs,
                     QWidget* parent)
    : QWidget(parent, Qt::Window), m_dialogs(dialogs), m_pdf(pdf), m_fileName(fileName)
{
    setObjectName(QStringLiteral("pdfWindow"));
    setWindowTitle(title);
    resize(820, 1000);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pdfToolbar"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(12, 10, 12, 10);
    barLayout->setSpacing(10);
    auto* print = makeButton(QStringLiteral("Imprimer"), ButtonKind::Primary, ButtonSize::Normal,
                             QStringLiteral("printPdf"), bar);
    print->setToolTip(QStringLiteral("Ouvre la boîte d’impression du système (Ctrl+P)."));
    print->setShortcut(QKeySequence::Print);
    auto* save = makeButton(QStringLiteral("Enregistrer sous…"), ButtonKind::Plain, ButtonSize::Normal,
                            QStringLiteral("savePdf"), bar);
    save->setToolTip(QStringLiteral("Enregistre ce PDF dans un fichier (Ctrl+S)."));
    save->setShortcut(QKeySequence::Save);
    m_status = new QLabel(bar);
    m_status->setObjectName(QStringLiteral("pdfStatus"));
    barLayout->addWidget(print);
    barLayout->addWidget(save);
    // The stretch gives the label the rest of the bar, which keeps the two buttons together on the
    // left.
    barLayout->addWidget(m_status, 1);
    for (QPushButton* button : {print, save})
        button->setAccessibleName(button->text());
    connect(print, &QPushButton::clicked, this, &PdfWindow::print);
    connect(save, &QPushButton::clicked, this, &PdfWindow::saveAs);

    // The order counts: setData() does nothing on a buffer that is already open, and load() needs
    // a device open for reading.
    m_buffer.setData(m_pdf);
    m_buffer.open(QIODevice::ReadOnly);
    m_document = new QPdfDocument(this);
    m_document->load(&m_buffer);
    m_view = new QPdfView(this);
    m_view->setObjectName(QStringLiteral("pdfView"));
    m_view->setAccessibleName(title);
    m_view->setDocument(m_document);
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitInView);
    m_view->setStyleSheet(QStringLiteral("QPdfView { background: #cbd5e1; }"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_view, 1);
}

bool PdfWindow::isLoaded() const
{
    // Ready alone is not enough: a document without pages also counts as not loaded.
    return m_document->status() == QPdfDocument::Status::Ready && m_document->pageCount() > 0;
}

void PdfWindow::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(windowTitle());
    QPrintDialog dialog(&printer, this);
    // The dialog counts pages from 1; printDocument() turns the chosen range back into indexes
    // from 0.
    dialog.setMinMax(1, m_document->pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_status->setText(printDocument(*m_document, printer) ? QStringLiteral("Envoyé à l’imprimante.")
                                                          : QStringLiteral("L’impression n’a pas pu commencer."));
}

void PdfWindow::saveAs()
{
    const SaveResult result = m_dialogs.saveFile(this, m_fileName, m_pdf);
    switch (result.outcome) {
    case SaveOutcome::Saved:
        m_status->setText(QStringLiteral("PDF enregistré."));
        break;
    case SaveOutcome::Failed:
        m_dialogs.alert(this, QStringLiteral("Le PDF n’a pas pu être enregistré : %1").arg(result.error));
        break;
    // Cancelling leaves the label alone, so an earlier message stays visible.
    case SaveOutcome::Cancelled:
        break;
    }
}

bool printDocument(QPdfDocument& document, QPrinter& printer)
{
    const int pages = document.pageCount();
    if (pages <= 0)
        return false;
    int first = 0;
    int last = pages - 1;
    // With 5 pages, a range of 2 to 4 gives first = 1 and last = 3, and a range of 4 to 9 is cut
    // to 3 and 4. Using first as the lower bound of last makes a reversed range print one page
    // instead of none.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::clamp(printer.fromPage() - 1, 0, pages - 1);
        last = std::clamp(printer.toPage() > 0 ? printer.toPage() - 1 : last, first, pages - 1);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRect area = painter.viewport();
    const double dpi = std::min<double>(printer.resolution(), kMaxPrintDpi);
    for (int page = first; page <= last; ++page) {
        // begin() has already started the first sheet, so newPage() is called only between pages;
        // calling it for the first one too would put out a blank sheet.
        if (page != first)
            printer.newPage();
        const QSizeF points = document.pagePointSize(page);
        // A point is 1/72 inch: a page of 595 × 842 points at 300 dpi becomes 2479 × 3508 pixels,
        // about 35 MB at 4 bytes each.
        const QSize pixels = (points * dpi / 72.0).toSize();
        // Rendered with a transparent background: laid on white.
        QImage image(pixels, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The block ends this painter before the image is handed to the printer's painter.
            QPainter onWhite(&image);
            onWhite.drawImage(0, 0, document.render(page, pixels));
        }
        // The size on paper comes from the printable area, not from the rendered pixels, so the
        // dpi limit changes the sharpness and never the printed size.
        QSize fitted = points.scaled(QSizeF(area.size()), Qt::KeepAspectRatio).toSize();
        const QRect target(area.x() + (area.width() - fitted.width()) / 2,
                           area.y() + (area.height() - fitted.height()) / 2, fitted.width(), fitted.height());
        painter.drawImage(target, image);
    }
    // Ending the painter finishes the print job, and its result is what the caller reports.
    return painter.end();
}

}  // namespace kerovane::ui

#endif

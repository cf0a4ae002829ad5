#pragma once

#ifdef KEROVANE_HAVE_QTPDF

#include <QBuffer>
#include <QByteArray>
#include <QWidget>

class QLabel;
class QPdfDocument;
class QPdfView;
class QPrinter;
class QPushButton;

namespace kerovane::ui {

class Dialogs;

// A window of the application showing a PDF document (a stored card), the
// page fitted to the window, with "Imprimer" (the system's print dialog) and
// "Enregistrer sous…" (the bytes as they are, under `fileName`).
class PdfWindow : public QWidget {
    Q_OBJECT
public:
    PdfWindow(const QByteArray& pdf, const QString& title, const QString& fileName, Dialogs& dialogs,
              QWidget* parent = nullptr);

    // Whether the document loaded: a window that cannot show it is not shown.
    bool isLoaded() const;

    QPdfView* view() const { return m_view; }
    QPdfDocument* document() const { return m_document; }

    void print();
    void saveAs();

private:
    Dialogs& m_dialogs;
    QByteArray m_pdf;
    QString m_fileName;
    QBuffer m_buffer;  // the document reads from it for as long as it is shown
    QPdfDocument* m_document;
    QPdfView* m_view;
    QLabel* m_status;
};

// Prints the document's pages (the printer's page range when one is set)
// one per sheet, each fitted to the printable area and centred. False when
// the printer cannot be opened.
bool printDocument(QPdfDocument& document, QPrinter& printer);

}  // namespace kerovane::ui

#endif

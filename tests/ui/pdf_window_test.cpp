/*
 * Drives the PDF window, the real dialogs and the printing function with a two-page document built
 * in memory by the PDF writer. The window tests pass in scripted dialogs, so a save is answered
 * from a queue and its name and bytes can be read back afterwards. The printing test goes through
 * files instead: the document is written, loaded, printed to a second PDF, and that PDF is loaded
 * to count its pages. A scripted answer must be queued before the click or call that uses it.
 */
#include <QFile>
#include <QPdfDocument>
#include <QPdfView>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "pdf/pdf_writer.h"
#include "ui/pdf_window.h"
#include "ui/qt_dialogs.h"
#include "ui/support/scripted_dialogs.h"

using namespace kerovane;
using namespace kerovane::test;

namespace {

// A two-page A5 document made by the program's own writer.
QByteArray twoPages()
{
    pdf::PdfWriter writer(pdf::PaperSize::A5);
    writer.rect(10, 10, 50, 20, pdf::PaintStyle::Fill);
    writer.addPage();
    writer.text("Page deux", 20, 40);
    return QByteArray::fromStdString(writer.bytes());
}

}  // namespace

class PdfWindowTest : public QObject {
    Q_OBJECT
private slots:
    void aDocumentIsShownFittedWithItsPages()
    {
        ScriptedDialogs dialogs;
        ui::PdfWindow window(twoPages(), QStringLiteral("Bulletin — RABE Soa"), QStringLiteral("bulletin_RABE_Soa.pdf"),
                             dialogs);
        QVERIFY(window.isLoaded());
        QCOMPARE(window.document()->pageCount(), 2);
        QCOMPARE(window.view()->zoomMode(), QPdfView::ZoomMode::FitInView);
        QCOMPARE(window.windowTitle(), QStringLiteral("Bulletin — RABE Soa"));
    }

    void bytesThatAreNoPdfAreNotShown()
    {
        ScriptedDialogs dialogs;
        ui::PdfWindow window(QByteArray("ceci n’est pas un PDF"), QStringLiteral("x"), QStringLiteral("x.pdf"),
                             dialogs);
        QVERIFY(!window.isLoaded());
        // The real dialogs then answer that no viewer could be shown, so
        // the caller offers the file instead.
        ui::QtDialogs real;
        // These bytes start with a PDF header but hold no document after it, so looking at the
        // first characters alone would not be enough to refuse them.
        QVERIFY(!real.showPdf(nullptr, QStringLiteral("x"), QByteArray("%PDF-1.4 tronqué")));
    }

    void savingGivesTheBytesAsTheyAreUnderTheProposedName()
    {
        ScriptedDialogs dialogs;
        const QByteArray pdf = twoPages();
        ui::PdfWindow window(pdf, QStringLiteral("Bulletin"), QStringLiteral("bulletin_RABE_Soa.pdf"), dialogs);
        // Queued before the click: with an empty queue the scripted dialogs answer Cancelled and
        // `saved` stays empty, so the size check below would fail.
        dialogs.saveAnswers.enqueue({ui::SaveOutcome::Saved, {}});
        window.findChild<QPushButton*>(QStringLiteral("savePdf"))->click();
        QCOMPARE(dialogs.saved.size(), 1);
        QCOMPARE(dialogs.saved[0].name, QStringLiteral("bulletin_RABE_Soa.pdf"));
        QCOMPARE(dialogs.saved[0].bytes, pdf);

        // A failed save must reach the user as an alert that carries the reason given in the
        // result, here "Disque plein".
        dialogs.saveAnswers.enqueue({ui::SaveOutcome::Failed, QStringLiteral("Disque plein")});
        window.saveAs();
        QCOMPARE(dialogs.alerts, QStringList{QStringLiteral("Le PDF n’a pas pu être enregistré : Disque plein")});
    }

    void printingRendersEveryPageOrTheRangeChosen_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("pages");
        // 0 to 0 stands for no range, so both pages are expected; 2 to 2 counts pages from 1 and
        // includes both ends, which gives one page.
        QTest::newRow("all") << 0 << 0 << 2;
        QTest::newRow("the second page") << 2 << 2 << 1;
    }

    void printingRendersEveryPageOrTheRangeChosen()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, pages);
        QPdfDocument document;
        QTemporaryDir folder;
        const QString input = folder.filePath(QStringLiteral("carte.pdf"));
        QFile file(input);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(twoPages());
        // Closing flushes the buffered bytes to disk; the load below opens the file by its name
        // and would otherwise risk reading it incomplete.
        file.close();
        QCOMPARE(document.load(input), QPdfDocument::Error::None);

        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString output = folder.filePath(QStringLiteral("imprime.pdf"));
        printer.setOutputFileName(output);
        // Without a range the printer keeps its default of all pages. The range type has to be set
        // as well as the two numbers.
        if (from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(from, to);
        }
        QVERIFY(ui::printDocument(document, printer));

        // The page count is read back from the printed file, so the printing must have finished
        // writing it by the time printDocument returns.
        QPdfDocument printed;
        QCOMPARE(printed.load(output), QPdfDocument::Error::None);
        QCOMPARE(printed.pageCount(), pages);
    }
};

QTEST_MAIN(PdfWindowTest)
#include "pdf_window_test.moc"

/*
 * Checks that the canvas which draws a card with a QPainter agrees with the PDF made from the same
 * drawing code. The small tests draw at simple scales and read single pixels at positions worked
 * out from millimetres. The large one draws a sample card twice, once through the canvas and once
 * through a PDF turned into a picture by pdftoppm, and measures the share of pixels that differ.
 * That comparison needs both pictures at 96 dots per inch and of the same size.
 */
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "bulletins/bulletin_document.h"
#include "ui/widgets/painter_canvas.h"

using namespace kerovane;

namespace {

std::string pngDataUri(QColor color)
{
    // The white square leaves a coloured border 15 pixels wide, so the corners show the colour and
    // the middle does not.
    QImage image(60, 60, QImage::Format_RGB32);
    image.fill(color);
    QPainter painter(&image);
    painter.fillRect(15, 15, 30, 30, Qt::white);
    // Painting has to end before the image is saved, so that everything drawn is in it.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "data:image/png;base64," + bytes.toBase64().toStdString();
}

// A card with something in every block: head with logo, pupil, table rows
// with long observations, term record, summary.
struct Card {
    Json bulletin;
    Json school;
    Json settings;
};

Card sampleCard()
{
    Card card;
    card.school = {{"name", "Lycée d’Ambohimanga"}, {"motto", "Savoir - Servir"}, {"logo", pngDataUri(Qt::darkGreen)}};
    card.settings = Json::object({{"paper_size", "A4"}, {"background_color", "#FFF36D"}});
    Json rows = Json::array();
    // The coefficient alternates between 3 and 2, and the weighted value is grade times
    // coefficient: for the second row 11.75 x 2 = 23.5. Only that row has an observation, so the
    // table is drawn with both a long text and empty cells.
    const char* const subjects[] = {"Français", "Mathématiques", "Physique-Chimie", "Histoire-Géographie"};
    for (int i = 0; i < 4; ++i)
        rows.push_back({{"subject", subjects[i]},
                        {"coefficient", 3 - i % 2},
                        {"grade", 9.5 + i * 2.25},
                        {"weighted", (9.5 + i * 2.25) * (3 - i % 2)},
                        {"observation", i == 1 ? "Très bon trimestre, travail régulier et soigné" : ""},
                        {"subjectRank", i + 1}});
    card.bulletin = {{"student",
                      {{"last_name", "RAZAFINDRAKOTO"}, {"first_name", "Hery Nirina"}, {"matricule", "0042"}}},
                     {"class", {{"name", "Terminale C"}, {"cycle", "Lycée"}, {"school_year", "2025-2026"}}},
                     {"period", "Trimestre 2"},
                     {"rows", rows},
                     {"term",
                      {{"conduct", "moyenne"},
                       {"absences", 3},
                       {"delays", 1},
                       {"general_appreciation", "Des progrès nets ; doit participer davantage à l’oral."}}},
                     {"totalCoef", 10},
                     {"totalWeighted", 131.5},
                     {"average", 13.15},
                     {"rank", 4},
                     {"classSize", 31},
                     {"appreciation", "Bien"}};
    return card;
}

QImage drawOnScreen(const Card& card, QPointF shift = {})
{
    // Pixels per millimetre at 96 dots per inch, about 3.78. An A4 page of 210 by 297 mm becomes
    // about 794 by 1123 pixels once rounded up, to match the picture pdftoppm makes with "-r 96".
    const double scale = 96.0 / 25.4;
    const QSizeF page = ui::PainterCanvas::pagePixels(pdf::PaperSize::A4, scale);
    QImage image(qCeil(page.width()), qCeil(page.height()), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shift is in pixels and is applied before the canvas draws, so it moves the whole card
    // over a background that stays white.
    painter.translate(shift);
    ui::PainterCanvas canvas(painter, pdf::PaperSize::A4, scale);
    // The two last numbers must stay equal to those given to buildBulletinDocument below, or the
    // two pictures would show different cards.
    bulletins::drawBulletinDocument(canvas, Json::array({card.bulletin}), card.school, card.settings, 12.4, 16.75);
    return image;
}

// The share of pixels that differ clearly once both pictures are halved
// (which forgives the antialiasing of edges, not a misplaced line or word).
double differingShare(const QImage& a, const QImage& b)
{
    // Both pictures are scaled to half the size of `a`, whatever the size of `b`. Pictures of
    // different sizes would thus be stretched into each other, so the caller compares the sizes
    // first.
    const QSize half = a.size() / 2;
    const QImage x =
        a.convertToFormat(QImage::Format_RGB32).scaled(half, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage y =
        b.convertToFormat(QImage::Format_RGB32).scaled(half, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    long long differing = 0;
    for (int row = 0; row < half.height(); ++row) {
        // Reading a line as QRgb values relies on the 32-bit format both pictures were converted
        // to above.
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int column = 0; column < half.width(); ++column) {
            // The largest difference among red, green and blue decides, so a change in one
            // component alone is enough. A difference of 64 does not count yet, 65 does.
            const int d =
                std::max({qAbs(qRed(p[column]) - qRed(q[column])), qAbs(qGreen(p[column]) - qGreen(q[column])),
                          qAbs(qBlue(p[column]) - qBlue(q[column]))});
            differing += d > 64 ? 1 : 0;
        }
    }
    // A share from 0 to 1, over the halved picture's pixels.
    return double(differing) / (double(half.width()) * half.height());
}

}  // namespace

class PainterCanvasTest : public QObject {
    Q_OBJECT
private slots:
    void millimetresLandOnTheirPixelsAndPagesStack()
    {
        QImage image(400, 1200, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // Two pixels per millimetre, with 10 pixels between pages.
        ui::PainterCanvas canvas(painter, pdf::PaperSize::A5, 2.0, 10);
        // The page measures what the PDF writer's page measures.
        QCOMPARE(canvas.pageWidth(), pdf::PdfWriter(pdf::PaperSize::A5).pageWidth());
        QCOMPARE(canvas.pageHeight(), pdf::PdfWriter(pdf::PaperSize::A5).pageHeight());
        canvas.setFillColor({200, 0, 0});
        // Covers 10 to 40 mm across and 20 to 25 mm down, which is pixels 20 to 80 and 40 to 50.
        // The points read below lie inside it, above it at 35 and right of it at 85.
        canvas.rect(10, 20, 30, 5, pdf::PaintStyle::Fill);
        canvas.addPage();
        // The fill colour is not set again: the pixel read on the second page also checks that it
        // lasts across addPage.
        canvas.rect(10, 20, 30, 5, pdf::PaintStyle::Fill);
        painter.end();
        // One page and its gap, in pixels: with 210 mm this is 210 x 2 + 10 = 430, so the point at
        // 45 is found again at 475.
        const double pageHeight = canvas.pageHeight() * 2.0 + 10;
        QCOMPARE(image.pixelColor(25, 45), QColor(200, 0, 0));  // (12.5 mm, 22.5 mm)
        QCOMPARE(image.pixelColor(25, 35), QColor(Qt::white));  // above it
        QCOMPARE(image.pixelColor(85, 45), QColor(Qt::white));  // right of it
        QCOMPARE(image.pixelColor(25, qRound(45 + pageHeight)), QColor(200, 0, 0));  // on the second page
    }

    void pictureThatCannotPrintIsNotShown()
    {
        QImage image(100, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        ui::PainterCanvas canvas(painter, pdf::PaperSize::A4, 1.0);
        // The return value tells whether the picture could be drawn; after a refusal the canvas
        // must still draw the valid one that follows.
        QVERIFY(!canvas.image("data:image/png;base64,bm90IGFuIGltYWdl", 0, 0, 50, 50));
        QVERIFY(canvas.image(pngDataUri(Qt::blue), 0, 0, 50, 50));
        painter.end();
        // 60 pixels are drawn as 50, so the blue border is about 12 pixels wide and holds this
        // point.
        QCOMPARE(image.pixelColor(3, 3), QColor(Qt::blue));
    }

    // A portrait photo, red on top, green in the middle, blue at the bottom:
    // filling a square it loses its red and blue ends and keeps its shape;
    // stretched, as a logo is, it keeps them all.
    void aPhotoFillsItsBoxCroppedWhileALogoIsShownWhole()
    {
        QImage portrait(40, 120, QImage::Format_RGB32);
        portrait.fill(Qt::green);
        QPainter paint(&portrait);
        paint.fillRect(0, 0, 40, 40, Qt::red);
        paint.fillRect(0, 80, 40, 40, Qt::blue);
        paint.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        portrait.save(&buffer, "PNG");
        const std::string uri = "data:image/png;base64," + bytes.toBase64().toStdString();

        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        ui::PainterCanvas canvas(painter, pdf::PaperSize::A4, 1.0);
        // Covering 90 by 90 with 40 by 120 takes the larger scale, 90 / 40 = 2.25, which makes the
        // photo 90 by 270. Cropped evenly at both ends, the 90 pixels left are the green band: 40
        // x 2.25 = 90.
        QVERIFY(canvas.image(uri, 0, 0, 90, 90, pdf::ImageFit::Cover));
        // With the default fit the 120 rows are squeezed into 90, so each colour takes 30 pixels:
        // red to 30, green to 60, blue to 90. The points read at 3, 45 and 86 fall one in each
        // band, and 145 is the middle of this box, which starts at 100.
        QVERIFY(canvas.image(uri, 100, 0, 90, 90));
        painter.end();
        for (int y : {3, 45, 86})
            QCOMPARE(image.pixelColor(45, y), QColor(Qt::green));
        QCOMPARE(image.pixelColor(145, 3), QColor(Qt::red));
        QCOMPARE(image.pixelColor(145, 45), QColor(Qt::green));
        QCOMPARE(image.pixelColor(145, 86), QColor(Qt::blue));
    }

    // What the screen shows is what a PDF viewer shows of the printed file.
    void cardMatchesARenderingOfItsPdf()
    {
        const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        if (pdftoppm.isEmpty())
            QSKIP("pdftoppm (poppler-utils) is not installed");
        const Card card = sampleCard();
        const std::string pdf =
            bulletins::buildBulletinDocument(Json::array({card.bulletin}), card.school, card.settings, 12.4, 16.75)
                .bytes();
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("card.pdf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(pdf.data(), qint64(pdf.size()));
        // Closed before pdftoppm starts, so that the other process finds the whole file on disk.
        file.close();
        QProcess run;
        // With "-singlefile" the tool adds only the extension to the given name, without a page
        // number, hence the "card.png" read below.
        run.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                             QStringLiteral("-singlefile"), file.fileName(), dir.filePath(QStringLiteral("card"))});
        QVERIFY(run.waitForFinished(30000));
        QCOMPARE(run.exitCode(), 0);
        const QImage printed(dir.filePath(QStringLiteral("card.png")));
        QVERIFY(!printed.isNull());

        const QImage screen = drawOnScreen(card);
        // Kept for looking at side by side.
        const QString folder = QStringLiteral(KEROVANE_BINARY_DIR "/screenshots");
        QDir().mkpath(folder);
        screen.save(folder + QStringLiteral("/card-on-screen.png"));
        printed.save(folder + QStringLiteral("/card-from-pdf.png"));
        // Must come before the measure, which would scale away a difference in size.
        QCOMPARE(screen.size(), printed.size());
        const double share = differingShare(screen, printed);
        // About 0.9 % here: the two rasterisers place edges a fraction of
        // a pixel apart.
        QVERIFY2(share < 0.02, qPrintable(QString::number(share)));
        // The measure bites: the same card half a millimetre off.
        const double shifted = differingShare(drawOnScreen(card, QPointF(2, 2)), printed);
        QVERIFY2(shifted > 0.05, qPrintable(QString::number(shifted)));
    }
};

QTEST_MAIN(PainterCanvasTest)
#include "painter_canvas_test.moc"

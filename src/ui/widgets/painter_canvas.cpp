/*
 * Replays the drawing calls of a pdf::Canvas on a QPainter, with one scale for all lengths and a
 * page offset that at() adds to every point. Colours, line width and font are read from the canvas
 * state at each call, so the pen is set afresh before each stroke and each text. Decoded pictures
 * are shared by all canvases, while fonts are kept per canvas because their pixel size depends on
 * its scale. The painter is held by reference and must outlive the canvas.
 */
#include "ui/widgets/painter_canvas.h"

#include <QCache>
#include <QCryptographicHash>
#include <QFont>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QImage>
#include <QMutex>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "pdf/standard_fonts.h"
#include "pdf/win_ansi.h"
#include "ui/widgets/data_uri.h"

namespace kerovane::ui {

namespace {

// The characters of Windows-1252 bytes 0x80 to 0x9F; the rest of the code
// page is Latin-1. The five unassigned bytes never come out of toWinAnsi.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

// Maps one Windows-1252 byte to its character: 0x92 takes entry 18 of the table, U+2019, while
// 0xE9 lies outside the table's range and becomes U+00E9 directly.
QChar charOfWinAnsi(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return QChar(kHighControls[byte - 0x80]);
    return QChar(static_cast<char16_t>(byte));
}

QColor colorOf(const pdf::Rgb& rgb)
{
    return QColor(rgb.r, rgb.g, rgb.b);
}

// Decoded pictures, by content and drawn size: the logo and a pupil's photo
// are decoded once while the user looks through the cards.
QImage decodedPicture(std::string_view dataUri, int maxWidth, int maxHeight, pdf::ImageFit fit)
{
    static QMutex mutex;
    // The limit is in bytes, 64 MiB, since each picture is entered at its size in memory; beyond
    // it, the least recently used pictures go.
    static QCache<QByteArray, QImage> cache(64 * 1024 * 1024);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArrayView(dataUri.data(), static_cast<qsizetype>(dataUri.size())));
    // The size and the fit belong to the key because the decoded pixels depend on them. The 'x'
    // keeps 12 by 3 apart from 1 by 23.
    const QByteArray key = hash.result() + QByteArray::number(maxWidth) + 'x' + QByteArray::number(maxHeight) +
                           (fit == pdf::ImageFit::Cover ? 'c' : 's');
    {
        QMutexLocker lock(&mutex);
        // The image is copied while the lock is held, since another thread's insertion could
        // delete the cached object. QImage shares its pixels, so the copy is cheap.
        if (const QImage* found = cache.object(key))
            return *found;
    }
    // Decoding runs without the lock, so a slow picture does not hold up other threads. Two
    // threads may decode the same one; the later insertion then replaces the earlier.
    const QImage picture = decodePicture(dataUri, QSize(maxWidth, maxHeight),
                                         fit == pdf::ImageFit::Cover ? PictureFit::Cover : PictureFit::Stretch);
    QMutexLocker lock(&mutex);
    // A picture that failed to decode has no bytes and is entered at cost 1, so the failure is
    // remembered too.
    const qsizetype cost = std::max<qsizetype>(1, picture.sizeInBytes());
    cache.insert(key, new QImage(picture), cost);
    return picture;
}

}  // namespace

PainterCanvas::PainterCanvas(QPainter& painter, pdf::PaperSize size, double pixelsPerMillimetre, double pageGap)
    : m_painter(painter), m_box(pdf::mediaBox(size)), m_scale(pixelsPerMillimetre), m_pageGap(pageGap)
{
}

double PainterCanvas::pageWidth() const
{
    return pdf::pointsToMillimetres(m_box.widthPt);
}

double PainterCanvas::pageHeight() const
{
    return pdf::pointsToMillimetres(m_box.heightPt);
}

QSizeF PainterCanvas::pagePixels(pdf::PaperSize size, double pixelsPerMillimetre)
{
    const pdf::MediaBox box = pdf::mediaBox(size);
    return {pdf::pointsToMillimetres(box.widthPt) * pixelsPerMillimetre,
            pdf::pointsToMillimetres(box.heightPt) * pixelsPerMillimetre};
}

QString PainterCanvas::textFamily()
{
    // The search runs once, at the first call, and the first installed candidate wins; the
    // system's general font is the last resort.
    static const QString family = [] {
        for (const char* candidate : {"Nimbus Sans", "Nimbus Sans L", "Helvetica", "Arial", "Liberation Sans"}) {
            const QString name = QString::fromLatin1(candidate);
            if (QFontDatabase::hasFamily(name))
                return name;
        }
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    return family;
}

void PainterCanvas::addPage()
{
    // The first page starts at 0 and needs no call. With a page 297 mm high, 2 pixels per
    // millimetre and a gap of 24, the second starts at 594 + 24 = 618.
    m_pageTop += pixels(pageHeight()) + m_pageGap;
}

QPointF PainterCanvas::at(double x, double y) const
{
    return {pixels(x), m_pageTop + pixels(y)};
}

void PainterCanvas::applyPen()
{
    // A PDF stroke: butt ends and mitred corners, centred on the path; like
    // PDF viewers, never thinner than a device pixel, so hairlines (the
    // dotted rules) stay as dark as they print.
    const qreal ratio = m_painter.device() ? m_painter.device()->devicePixelRatioF() : 1.0;
    // At 3 pixels per millimetre, a 0.1 mm line would be 0.3 wide; it is raised to 1, or to 0.5 on
    // a device whose ratio is 2.
    QPen pen(colorOf(strokeColor()), std::max(pixels(lineWidth()), 1.0 / ratio), Qt::SolidLine, Qt::FlatCap,
             Qt::MiterJoin);
    m_painter.setPen(pen);
}

void PainterCanvas::rect(double x, double y, double width, double height, pdf::PaintStyle style)
{
    const QRectF box(at(x, y), QSizeF(pixels(width), pixels(height)));
    // The fill comes first, as the stroke is centred on the edge and its inner half would
    // otherwise be covered.
    if (style == pdf::PaintStyle::Fill || style == pdf::PaintStyle::FillStroke)
        m_painter.fillRect(box, colorOf(fillColor()));
    if (style == pdf::PaintStyle::Stroke || style == pdf::PaintStyle::FillStroke) {
        applyPen();
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(box);
    }
}

void PainterCanvas::line(double x1, double y1, double x2, double y2)
{
    applyPen();
    m_painter.drawLine(at(x1, y1), at(x2, y2));
}

bool PainterCanvas::placeImage(std::string_view dataUri, double x, double y, double width, double height,
                               pdf::ImageFit fit)
{
    const QRectF box(at(x, y), QSizeF(pixels(width), pixels(height)));
    // Decoded at least as fine as the screen shows it (twice, for sharp
    // high-density screens), never larger than the picture itself.
    const qreal ratio = std::max<qreal>(1.0, m_painter.device() ? m_painter.device()->devicePixelRatioF() : 1.0);
    const QImage picture = decodedPicture(dataUri, static_cast<int>(std::ceil(box.width() * ratio)),
                                          static_cast<int>(std::ceil(box.height() * ratio)), fit);
    if (picture.isNull())
        return false;
    // Saving and restoring keeps the smoothing hint from leaking into later drawing.
    m_painter.save();
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
    m_painter.drawImage(box, picture);
    m_painter.restore();
    return true;
}

const QRawFont& PainterCanvas::rawFont(pdf::Font font, double sizePt)
{
    // The scale is fixed for the canvas, so font and size suffice as the key. The reference
    // returned stays valid as more fonts are added, because map entries do not move.
    const auto key = std::make_pair(static_cast<int>(font), sizePt);
    auto found = m_fonts.find(key);
    if (found != m_fonts.end())
        return found->second;
    QFont face(textFamily());
    face.setBold(font != pdf::Font::Helvetica);
    face.setItalic(font == pdf::Font::HelveticaBoldOblique);
    face.setHintingPreference(QFont::PreferNoHinting);
    face.setKerning(false);
    QRawFont raw = QRawFont::fromFont(face);
    // Points go through millimetres to pixels: 12 pt is 4.233 mm, or 12.7 pixels at 3 per
    // millimetre.
    raw.setPixelSize(pixels(pdf::pointsToMillimetres(sizePt)));
    return m_fonts.emplace(key, std::move(raw)).first->second;
}

void PainterCanvas::showLine(std::string_view line, double x, double y)
{
    const std::string bytes = pdf::toWinAnsi(line);
    if (bytes.empty())
        return;
    const QRawFont& raw = rawFont(font(), fontSize());
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (char byte : bytes)
        text.append(charOfWinAnsi(static_cast<unsigned char>(byte)));
    const QList<quint32> glyphs = raw.glyphIndexesForString(text);
    // Positions are worked out per byte, so the line is drawn only if each byte has given exactly
    // one glyph.
    if (glyphs.size() != text.size())
        return;
    // Each glyph where the PDF viewer puts it: at the sum of the standard
    // advances before it, whatever the screen font's own advances are.
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    double advance = 0;
    for (char byte : bytes) {
        // Each glyph is placed before its own width is added: widths of 2, 3 and 2 mm give offsets
        // of 0, 2 and 5 mm. They are relative to the line's start on the baseline, which
        // drawGlyphRun() receives.
        positions.append(QPointF(pixels(advance), 0));
        advance += pdf::pointsToMillimetres(pdf::winAnsiWidthPt(font(), fontSize(), std::string_view(&byte, 1)));
    }
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    m_painter.setPen(colorOf(textColor()));
    m_painter.drawGlyphRun(at(x, y), run);
}

}  // namespace kerovane::ui

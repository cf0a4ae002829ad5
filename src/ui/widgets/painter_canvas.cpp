#include "ui/widgets/painter_canvas.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <array>
#include <list>
#include <string>

#include "images/data_uri.h"
#include "images/image_decode.h"
#include "pdf/standard_fonts.h"
#include "pdf/win_ansi.h"

namespace kerovane::ui {

namespace {

// Text is laid out at this size and scaled: glyph advances stay exact, with
// no rounding to whole pixels at small sizes.
constexpr double kReferencePixels = 100;

// Pictures are decoded to at most this many pixels a side: a page on screen
// never needs more.
constexpr int kMaxImageSide = 1024;

QFont referenceFont(pdf::Font font)
{
    QFont qfont(PainterCanvas::fontFamily());
    qfont.setPixelSize(static_cast<int>(kReferencePixels));
    qfont.setBold(font != pdf::Font::Helvetica);
    qfont.setItalic(font == pdf::Font::HelveticaBoldOblique);
    // The PDF has neither kerning nor hinting: widths must add up as there.
    qfont.setKerning(false);
    qfont.setHintingPreference(QFont::PreferNoHinting);
    qfont.setStyleStrategy(QFont::PreferAntialias);
    return qfont;
}

const QFont& fontFor(pdf::Font font)
{
    static const std::array<QFont, 3> fonts{referenceFont(pdf::Font::Helvetica),
                                            referenceFont(pdf::Font::HelveticaBold),
                                            referenceFont(pdf::Font::HelveticaBoldOblique)};
    return fonts[static_cast<size_t>(font)];
}

// Windows-1252 bytes as the characters they stand for.
QString fromWinAnsi(std::string_view bytes)
{
    static constexpr std::array<char16_t, 32> kHigh{0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                                    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text += byte >= 0x80 && byte < 0xA0 ? QChar(kHigh[byte - 0x80]) : QChar(byte);
    }
    return text;
}

QImage toQImage(const images::RawImage& raw)
{
    QImage image(raw.width, raw.height, raw.alpha.empty() ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    for (int y = 0; y < raw.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < raw.width; ++x) {
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(raw.width) + static_cast<size_t>(x);
            const unsigned char* p = raw.pixels.data() + at * static_cast<size_t>(raw.channels);
            const int alpha = raw.alpha.empty() ? 255 : raw.alpha[at];
            line[x] = raw.channels == 1 ? qRgba(p[0], p[0], p[0], alpha) : qRgba(p[0], p[1], p[2], alpha);
        }
    }
    return image;
}

// The last few pictures drawn, by their data URI: a preview redrawn at
// every keystroke decodes the logo and the photo once. Interface thread only.
QImage decodedImage(std::string_view dataUri)
{
    struct Entry {
        std::string uri;
        QImage image;  // null: not a picture
    };
    static std::list<Entry> recent;
    for (auto it = recent.begin(); it != recent.end(); ++it) {
        if (it->uri == dataUri) {
            recent.splice(recent.begin(), recent, it);
            return recent.front().image;
        }
    }
    QImage image;
    if (const auto content = images::decodeDataUri(dataUri)) {
        if (const auto raw = images::decodeImage(content->bytes, content->mediaType, kMaxImageSide, kMaxImageSide))
            image = toQImage(*raw);
    }
    recent.push_front({std::string(dataUri), image});
    if (recent.size() > 6)
        recent.pop_back();
    return image;
}

QColor toColor(pdf::Rgb rgb)
{
    return QColor(rgb.r, rgb.g, rgb.b);
}

}  // namespace

PainterCanvas::PainterCanvas(QPainter& painter, pdf::PaperSize paper, const QRectF& target)
    : m_painter(painter), m_target(target)
{
    const pdf::MediaBox box = pdf::mediaBox(paper);
    m_width = pdf::pointsToMillimetres(box.widthPt);
    m_height = pdf::pointsToMillimetres(box.heightPt);
    m_scale = target.width() / m_width;
}

QString PainterCanvas::fontFamily()
{
    return QStringLiteral("Nimbus Sans");
}

QPointF PainterCanvas::at(double x, double y) const
{
    return {m_target.x() + x * m_scale, m_target.y() + y * m_scale};
}

void PainterCanvas::rect(double x, double y, double width, double height, pdf::PaintStyle style)
{
    m_painter.save();
    const QRectF box(at(x, y), QSizeF(width * m_scale, height * m_scale));
    if (style != pdf::PaintStyle::Stroke)
        m_painter.fillRect(box, toColor(fillColor()));
    if (style != pdf::PaintStyle::Fill) {
        QPen pen(toColor(strokeColor()), lineWidth() * m_scale, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        m_painter.setPen(pen);
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(box);
    }
    m_painter.restore();
}

void PainterCanvas::line(double x1, double y1, double x2, double y2)
{
    m_painter.save();
    m_painter.setPen(QPen(toColor(strokeColor()), lineWidth() * m_scale, Qt::SolidLine, Qt::FlatCap));
    m_painter.drawLine(at(x1, y1), at(x2, y2));
    m_painter.restore();
}

bool PainterCanvas::image(std::string_view dataUri, double x, double y, double width, double height)
{
    const QImage picture = decodedImage(dataUri);
    if (picture.isNull())
        return false;
    m_painter.save();
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
    m_painter.drawImage(QRectF(at(x, y), QSizeF(width * m_scale, height * m_scale)), picture);
    m_painter.restore();
    return true;
}

void PainterCanvas::showLine(std::string_view line, double x, double y)
{
    const std::string bytes = pdf::toWinAnsi(line);
    if (bytes.empty())
        return;
    const QString text = fromWinAnsi(bytes);
    const QFont& qfont = fontFor(font());
    const double advance = QFontMetricsF(qfont).horizontalAdvance(text);
    if (advance <= 0)
        return;
    // The PDF's width of the line, in pixels of the painter.
    const double wanted = pdf::winAnsiWidthPt(font(), fontSize(), bytes) * 25.4 / 72.0 * m_scale;
    const double size = pdf::pointsToMillimetres(fontSize()) * m_scale / kReferencePixels;
    m_painter.save();
    m_painter.translate(at(x, y));
    m_painter.scale(wanted / advance, size);
    m_painter.setFont(qfont);
    m_painter.setPen(toColor(textColor()));
    m_painter.drawText(QPointF(0, 0), text);
    m_painter.restore();
}

}  // namespace kerovane::ui

/*
 * Builds a page's PDF content stream as text, turning millimetres from the top left into points
 * from the bottom left. It remembers the colours, line width and font last written and leaves out
 * operators that would change nothing. A text object or a path may stay open between calls so that
 * neighbours share it, but never both at once; each drawing method first closes what it cannot
 * continue. Call finish to close what is still open before using the stream, and reset before
 * starting the next page.
 */
#include "pdf/content_stream.h"

#include <charconv>
#include <cmath>

#include "pdf/paper.h"

namespace kerovane::pdf {

ContentStream::ContentStream(double pageHeightPt) : m_heightPt(pageHeightPt)
{
    m_ops.reserve(32 * 1024);
}

void ContentStream::reset()
{
    // A new page starts from PDF's default graphics state, so everything remembered is forgotten
    // and gets written again on first use. The page height is kept.
    m_ops.clear();
    m_fill.reset();
    m_stroke.reset();
    m_lineWidth.reset();
    m_fontName.clear();
    m_fontSize = 0;
    m_inText = false;
    m_inPath = false;
}

const std::string& ContentStream::finish()
{
    // Lines gathered in an open path are not painted until endPath writes their "S". The returned
    // reference is to the live buffer, which later drawing or a reset changes.
    endText();
    endPath();
    return m_ops;
}

// Thousandths of a point are far below what any printer shows; trailing
// zeros are dropped to keep the stream short.
void ContentStream::number(double value)
{
    long long thousandths = std::llround(value * 1000);
    // The sign is written by hand because -0.5 has a whole part of 0, which would lose it. A value
    // that rounds to zero gets no sign.
    if (thousandths < 0) {
        m_ops += '-';
        thousandths = -thousandths;
    }
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, thousandths / 1000);
    m_ops.append(digits, end);
    if (long long fraction = thousandths % 1000; fraction != 0) {
        char decimals[4] = {static_cast<char>('0' + fraction / 100), static_cast<char>('0' + fraction / 10 % 10),
                            static_cast<char>('0' + fraction % 10), 0};
        size_t length = 3;
        // Stops at the latest on the first digit, since the fraction is not zero: 12.25 gives 250,
        // shortened to 25, and so "12.25 ".
        while (decimals[length - 1] == '0')
            --length;
        m_ops += '.';
        m_ops.append(decimals, length);
    }
    m_ops += ' ';
}

void ContentStream::point(double x, double y)
{
    number(millimetresToPoints(x));
    // PDF's y runs upwards: on a page 842 pt high, 25.4 mm from the top is 842 - 72 = 770.
    number(m_heightPt - millimetresToPoints(y));
}

void ContentStream::endText()
{
    if (m_inText) {
        m_ops += "ET\n";
        m_inText = false;
    }
}

void ContentStream::endPath()
{
    if (m_inPath) {
        m_ops += "S\n";
        m_inPath = false;
    }
}

void ContentStream::fill(Rgb color)
{
    // After a reset no colour is remembered, so the comparison fails and even black is written.
    // Text and filled shapes share this one colour.
    if (m_fill == color)
        return;
    number(color.r / 255.0);
    number(color.g / 255.0);
    number(color.b / 255.0);
    m_ops += "rg\n";
    m_fill = color;
}

void ContentStream::stroke(Rgb color, double lineWidth)
{
    if (m_stroke != color) {
        number(color.r / 255.0);
        number(color.g / 255.0);
        number(color.b / 255.0);
        m_ops += "RG\n";
        m_stroke = color;
    }
    if (m_lineWidth != lineWidth) {
        number(millimetresToPoints(lineWidth));
        m_ops += "w\n";
        m_lineWidth = lineWidth;
    }
}

void ContentStream::rect(double x, double y, double width, double height, PaintStyle style, Rgb fillColor,
                         Rgb strokeColor, double lineWidth)
{
    endText();
    endPath();
    if (style != PaintStyle::Stroke)
        fill(fillColor);
    if (style != PaintStyle::Fill)
        stroke(strokeColor, lineWidth);
    // "re" grows upwards from its lower left corner, which is at y + height in the caller's
    // downward coordinates.
    point(x, y + height);
    number(millimetresToPoints(width));
    number(millimetresToPoints(height));
    m_ops += style == PaintStyle::Fill ? "re f\n" : style == PaintStyle::Stroke ? "re S\n" : "re B\n";
}

void ContentStream::line(double x1, double y1, double x2, double y2, Rgb strokeColor, double lineWidth)
{
    endText();
    // Stroke settings apply to the whole path and may not change while it is being built, so a new
    // colour or width needs a new path. Lines in the same style share one "S".
    if (m_inPath && (m_stroke != strokeColor || m_lineWidth != lineWidth))
        endPath();
    if (!m_inPath)
        stroke(strokeColor, lineWidth);
    m_inPath = true;
    point(x1, y1);
    m_ops += "m ";
    point(x2, y2);
    m_ops += "l\n";
}

// One line with a dash pattern draws the same dashes as a path per dash,
// the last one cut at the end point (butt caps).
void ContentStream::dashedLine(double x1, double y1, double x2, double y2, double dash, double period, Rgb strokeColor,
                               double lineWidth)
{
    endText();
    endPath();
    // Written before "q", so the colour and width survive "Q" and still match what is remembered;
    // only the dash pattern is undone.
    stroke(strokeColor, lineWidth);
    m_ops += "q [";
    number(millimetresToPoints(dash));
    // PDF wants the gap, not the period: dash 2 and period 3 mean 2 mm on and 1 mm off.
    number(millimetresToPoints(period - dash));
    m_ops += "] 0 d ";
    point(x1, y1);
    m_ops += "m ";
    point(x2, y2);
    m_ops += "l S Q\n";
}

void ContentStream::text(std::string_view fontName, double sizePt, std::string_view winAnsi, double x, double y,
                         Rgb color)
{
    endPath();
    if (!m_inText) {
        m_ops += "BT\n";
        m_inText = true;
    }
    fill(color);
    // Font and size belong to the graphics state and outlive the text object.
    if (m_fontName != fontName || m_fontSize != sizePt) {
        m_ops += '/';
        m_ops += fontName;
        m_ops += ' ';
        number(sizePt);
        m_ops += "Tf\n";
        m_fontName = std::string(fontName);
        m_fontSize = sizePt;
    }
    // "Tm" sets an absolute position, so a line does not depend on where the previous one in the
    // same text object ended.
    m_ops += "1 0 0 1 ";
    point(x, y);
    m_ops += "Tm (";
    for (char c : winAnsi) {
        // Parentheses delimit a PDF string and the backslash escapes, so these three are escaped
        // to print as themselves.
        if (c == '(' || c == ')' || c == '\\')
            m_ops += '\\';
        m_ops += c;
    }
    m_ops += ") Tj\n";
}

void ContentStream::image(std::string_view name, double x, double y, double width, double height)
{
    endText();
    endPath();
    m_ops += "q ";
    // An image fills a square of side 1, so this matrix scales it to the box and moves its lower
    // left corner into place. "q" and "Q" keep the scaling from later drawing.
    number(millimetresToPoints(width));
    m_ops += "0 0 ";
    number(millimetresToPoints(height));
    point(x, y + height);
    m_ops += "cm /";
    m_ops += name;
    m_ops += " Do Q\n";
}

}  // namespace kerovane::pdf

/*
 * Supplies the parts of Canvas that are the same for every drawing surface: measuring, wrapping
 * and placing text, and a dashed line made of plain ones. These end in the virtual line and
 * showLine, which do the actual drawing. Measuring and wrapping use the current font and size, so
 * setFont has to come before them.
 */
#include "pdf/canvas.h"

#include <algorithm>
#include <cmath>

#include "pdf/paper.h"
#include "pdf/text_wrap.h"

namespace kerovane::pdf {

namespace {

// Splits at LF or CR LF without wrapping.
std::vector<std::string> splitLines(std::string_view text)
{
    // An empty text gives one empty line, and a final line break gives an empty last line:
    // "a\r\nb\n" becomes "a", "b" and "".
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos)
            return lines;
        start = end + 1;
    }
}

}  // namespace

void Canvas::dashedLine(double x1, double y1, double x2, double y2, double dash, double period)
{
    const double length = std::hypot(x2 - x1, y2 - y1);
    // A zero length would be divided by below, and without a positive period the loop would never
    // reach the end.
    if (length <= 0 || period <= 0)
        return;
    const double dx = (x2 - x1) / length;
    const double dy = (y2 - y1) / length;
    for (int i = 0;; ++i) {
        // Multiplied rather than summed, so rounding errors do not build up. With length 10, dash
        // 2 and period 3, dashes start at 0, 3, 6 and 9, and the last one ends at 10.
        const double start = i * period;
        if (start >= length)
            break;
        const double end = std::min(start + dash, length);
        line(x1 + dx * start, y1 + dy * start, x1 + dx * end, y1 + dy * end);
    }
}

double Canvas::textWidth(std::string_view text) const
{
    return textWidthMm(m_font, m_fontSize, text);
}

std::vector<std::string> Canvas::wrap(std::string_view text, double maxWidth) const
{
    const MeasureText measure = [this](std::string_view piece) { return textWidth(piece); };
    std::string expanded;
    return wrapText(expandTabs(text, expanded), maxWidth, measure);
}

double Canvas::linePitch(double sizePt)
{
    // At 12 pt this is 13.8 pt, about 4.87 mm.
    return pointsToMillimetres(1.15 * sizePt);
}

void Canvas::text(std::string_view text, double x, double y, TextAlign align, std::optional<double> maxWidth)
{
    std::string expanded;
    const std::vector<std::string> lines = maxWidth ? wrap(text, *maxWidth) : splitLines(expandTabs(text, expanded));
    const double pitch = linePitch(m_fontSize);
    for (size_t i = 0; i < lines.size(); ++i) {
        // showLine must not get an empty line, but the index still counts it, so a blank line
        // keeps its height.
        if (lines[i].empty())
            continue;
        // Each line is centred by its own width, not by that of the widest.
        const double left = align == TextAlign::Center ? x - textWidth(lines[i]) / 2 : x;
        showLine(lines[i], left, y + static_cast<double>(i) * pitch);
    }
}

}  // namespace kerovane::pdf

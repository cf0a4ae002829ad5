#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "pdf/canvas.h"

namespace kerovane::pdf {

// The operators of one page's content, written as PDF text from drawing calls
// in millimetres with y running down. It tracks the page's graphics state so
// that a colour, line width or font is written only when it changes, and
// keeps text objects and paths open across consecutive calls of their kind.
class ContentStream {
public:
    explicit ContentStream(double pageHeightPt);

    // Starts a new page: empty operators, graphics state back to defaults.
    void reset();
    // The operators so far, text objects and paths closed.
    const std::string& finish();

    void rect(double x, double y, double width, double height, PaintStyle style, Rgb fill, Rgb stroke,
              double lineWidth);
    // Lines drawn one after the other with the same stroke form one path.
    void line(double x1, double y1, double x2, double y2, Rgb stroke, double lineWidth);
    void dashedLine(double x1, double y1, double x2, double y2, double dash, double period, Rgb stroke,
                    double lineWidth);
    // `fontName` is the page's resource name; `winAnsi` the encoded text.
    void text(std::string_view fontName, double sizePt, std::string_view winAnsi, double x, double y, Rgb color);
    // An image XObject stretched over the box.
    void image(std::string_view name, double x, double y, double width, double height);

private:
    void endText();
    void endPath();
    void number(double value);
    void point(double x, double y);
    void fill(Rgb color);
    void stroke(Rgb color, double lineWidth);

    double m_heightPt;
    std::string m_ops;
    std::optional<Rgb> m_fill;
    std::optional<Rgb> m_stroke;
    std::optional<double> m_lineWidth;
    std::string m_fontName;
    double m_fontSize = 0;
    bool m_inText = false;
    bool m_inPath = false;
};

}  // namespace kerovane::pdf

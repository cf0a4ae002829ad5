#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/color.h"
#include "pdf/standard_fonts.h"

namespace kerovane::pdf {

enum class TextAlign { Left, Center };
enum class PaintStyle { Fill, Stroke, FillStroke };

// How a picture takes its box.
enum class ImageFit {
    Stretch,  // the whole picture, stretched to the box whatever its proportions
    Cover,  // the box filled without distortion: the picture cropped around its centre to the box's proportions
};

// What the page drawing needs of a drawing surface, in millimetres with x
// running rightwards from the left edge and y downwards from the top edge.
// Colours, line width and font are kept from one call to the next, across
// pages too, so a caller only sets what changes. Text is UTF-8 and drawn in
// the standard fonts (see toWinAnsi for what cannot print).
class Canvas {
public:
    virtual ~Canvas() = default;

    virtual double pageWidth() const = 0;
    virtual double pageHeight() const = 0;
    virtual void addPage() = 0;

    void setFillColor(Rgb color) { m_fill = color; }
    void setStrokeColor(Rgb color) { m_stroke = color; }
    void setTextColor(Rgb color) { m_text = color; }
    void setLineWidth(double mm) { m_lineWidth = mm; }
    void setFont(Font font, double sizePt)
    {
        m_font = font;
        m_fontSize = sizePt;
    }

    virtual void rect(double x, double y, double width, double height, PaintStyle style) = 0;
    virtual void line(double x1, double y1, double x2, double y2) = 0;

    // Dashes of length `dash` every `period` from (x1, y1) towards (x2, y2),
    // the last one cut at the end point. Drawn as separate lines unless the
    // surface has a cheaper way to draw the same.
    virtual void dashedLine(double x1, double y1, double x2, double y2, double dash, double period);

    // Places the image of a data URI in the box. False, with nothing drawn,
    // when the image cannot be decoded or placed.
    bool image(std::string_view dataUri, double x, double y, double width, double height,
               ImageFit fit = ImageFit::Stretch)
    {
        return placeImage(dataUri, x, y, width, height, fit);
    }

    // Width of one line of text in the current font and size.
    double textWidth(std::string_view text) const;

    // The text's lines wrapped to `maxWidth` in the current font and size.
    std::vector<std::string> wrap(std::string_view text, double maxWidth) const;

    // Draws text with its first baseline at y, left-aligned at x or centred
    // on x. Line breaks start new lines, and with a width the text is wrapped
    // too; lines run downwards 1.15 times the font size apart. A tab prints
    // as eight blanks.
    void text(std::string_view text, double x, double y, TextAlign align = TextAlign::Left,
              std::optional<double> maxWidth = std::nullopt);

    Rgb fillColor() const { return m_fill; }
    Rgb strokeColor() const { return m_stroke; }
    Rgb textColor() const { return m_text; }
    double lineWidth() const { return m_lineWidth; }
    Font font() const { return m_font; }
    double fontSize() const { return m_fontSize; }

    // Distance between the baselines of two lines of text at a size.
    static double linePitch(double sizePt);

protected:
    virtual bool placeImage(std::string_view dataUri, double x, double y, double width, double height,
                            ImageFit fit) = 0;

    // One line, left-aligned with its baseline at (x, y), in the current
    // font, size and text colour. Never empty, never holds a line break.
    virtual void showLine(std::string_view line, double x, double y) = 0;

private:
    Rgb m_fill{0, 0, 0};
    Rgb m_stroke{0, 0, 0};
    Rgb m_text{0, 0, 0};
    double m_lineWidth = 0.2;
    Font m_font = Font::Helvetica;
    double m_fontSize = 12;
};

}  // namespace kerovane::pdf

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pdf/canvas.h"
#include "pdf/paper.h"

namespace kerovane::test {

// One drawing call with the state it was drawn in.
struct DrawStep {
    enum class Kind { Rect, Line, Text, Image };
    Kind kind = Kind::Rect;
    int page = 0;
    double x = 0, y = 0, width = 0, height = 0;  // box; for a line, the end is x + width, y + height
    pdf::PaintStyle style = pdf::PaintStyle::Fill;
    std::string text;
    pdf::Font font = pdf::Font::Helvetica;
    double fontSize = 0;
    pdf::Rgb fill, stroke, textColor;
    double lineWidth = 0;
    bool placed = false;  // images: decoded and drawn
    pdf::ImageFit fit = pdf::ImageFit::Stretch;  // images
};

// A canvas of the exact page size of a paper that records what is drawn.
// Images count as placed when they decode, as in the PDF writer.
class RecordingCanvas : public pdf::Canvas {
public:
    explicit RecordingCanvas(pdf::PaperSize size);

    double pageWidth() const override { return m_width; }
    double pageHeight() const override { return m_height; }
    void addPage() override { ++m_page; }
    void rect(double x, double y, double width, double height, pdf::PaintStyle style) override;
    void line(double x1, double y1, double x2, double y2) override;

    const std::vector<DrawStep>& steps() const { return m_steps; }
    std::vector<DrawStep> ofKind(DrawStep::Kind kind) const;
    // Text steps whose line equals `text`, in drawing order.
    std::vector<DrawStep> texts(std::string_view text) const;
    // The single text step equal to `text`; fails the test otherwise.
    DrawStep onlyText(std::string_view text) const;
    int pageCount() const { return m_page + 1; }

protected:
    bool placeImage(std::string_view dataUri, double x, double y, double width, double height,
                    pdf::ImageFit fit) override;
    void showLine(std::string_view line, double x, double y) override;

private:
    DrawStep base(DrawStep::Kind kind) const;

    double m_width;
    double m_height;
    int m_page = 0;
    std::vector<DrawStep> m_steps;
};

}  // namespace kerovane::test

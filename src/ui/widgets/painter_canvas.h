#pragma once

#include <QRectF>

#include "pdf/canvas.h"
#include "pdf/paper.h"

class QPainter;

namespace kerovane::ui {

// The page-drawing surface of the PDF module on a QPainter, so that a page
// drawn for the screen is the very page the PDF holds: the same drawing
// code, text measured with the standard Helvetica metrics and printed in
// "Nimbus Sans" (its metric twin, fonts-urw-base35), each line stretched to
// its Helvetica width should the font found differ, and only the characters
// the PDF can print.
//
// One page is shown: a page added is drawn over the same area.
class PainterCanvas : public pdf::Canvas {
public:
    // Draws a page of `paper` into `target` (in the painter's coordinates),
    // millimetres scaled by target width ÷ page width. The painter's state is
    // left as it was found after each call.
    PainterCanvas(QPainter& painter, pdf::PaperSize paper, const QRectF& target);

    double pageWidth() const override { return m_width; }
    double pageHeight() const override { return m_height; }
    void addPage() override { }

    void rect(double x, double y, double width, double height, pdf::PaintStyle style) override;
    void line(double x1, double y1, double x2, double y2) override;
    bool image(std::string_view dataUri, double x, double y, double width, double height) override;

    // Pixels of the painter per millimetre of the page.
    double scale() const { return m_scale; }

    // The family the text is printed in.
    static QString fontFamily();

protected:
    void showLine(std::string_view line, double x, double y) override;

private:
    QPointF at(double x, double y) const;

    QPainter& m_painter;
    double m_width;
    double m_height;
    QRectF m_target;
    double m_scale;
};

}  // namespace kerovane::ui

#pragma once

#include <QPointF>
#include <QRawFont>

#include <map>
#include <string_view>
#include <utility>

#include "pdf/canvas.h"
#include "pdf/paper.h"

class QPainter;

namespace kerovane::ui {

// The drawing surface of a printed page, on the screen: whatever the page
// drawing does on a pdf::Canvas (a bulletin, say) is painted with a QPainter
// exactly where the PDF puts it. Millimetres become pixels at a fixed scale;
// every text is placed glyph by glyph at the advances of the standard PDF
// metrics that the layout measured it with, in the URW font that stands in
// for Helvetica ("Nimbus Sans"), so lines break and centre as they print.
// Pictures are decoded by the same decoder as the PDF's, and a photo cropped
// to fill its box the same way: one that cannot be printed is not shown
// either.
//
// A page added with addPage() is drawn under the previous one, `pageGap`
// pixels lower.
class PainterCanvas : public pdf::Canvas {
public:
    PainterCanvas(QPainter& painter, pdf::PaperSize size, double pixelsPerMillimetre, double pageGap = 24);

    double pageWidth() const override;
    double pageHeight() const override;
    void addPage() override;
    void rect(double x, double y, double width, double height, pdf::PaintStyle style) override;
    void line(double x1, double y1, double x2, double y2) override;

    // The size in pixels of one page at a scale.
    static QSizeF pagePixels(pdf::PaperSize size, double pixelsPerMillimetre);

    // The family the texts are drawn in (a Helvetica stand-in; another sans
    // serif when the URW fonts are not installed, with the same placing).
    static QString textFamily();

protected:
    bool placeImage(std::string_view dataUri, double x, double y, double width, double height,
                    pdf::ImageFit fit) override;
    void showLine(std::string_view line, double x, double y) override;

private:
    QPointF at(double x, double y) const;
    double pixels(double mm) const { return mm * m_scale; }
    const QRawFont& rawFont(pdf::Font font, double sizePt);
    void applyPen();

    QPainter& m_painter;
    pdf::MediaBox m_box;
    double m_scale;
    double m_pageGap;
    double m_pageTop = 0;
    std::map<std::pair<int, double>, QRawFont> m_fonts;
};

}  // namespace kerovane::ui

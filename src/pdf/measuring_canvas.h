#pragma once

#include "pdf/canvas.h"
#include "pdf/paper.h"

namespace kerovane::pdf {

// A canvas of a paper's page size that draws nothing: a page drawn on it
// only measures its texts, much faster than producing it. Images count as
// placed whenever there is one, without being decoded.
class MeasuringCanvas final : public Canvas {
public:
    explicit MeasuringCanvas(PaperSize size);

    double pageWidth() const override { return m_width; }
    double pageHeight() const override { return m_height; }
    void addPage() override { }
    void rect(double, double, double, double, PaintStyle) override { }
    void line(double, double, double, double) override { }
    void dashedLine(double, double, double, double, double, double) override { }

protected:
    bool placeImage(std::string_view dataUri, double, double, double, double, ImageFit) override
    {
        return !dataUri.empty();
    }
    void showLine(std::string_view, double, double) override { }

private:
    double m_width;
    double m_height;
};

}  // namespace kerovane::pdf

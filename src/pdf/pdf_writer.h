#pragma once

#include <memory>
#include <string>

#include "pdf/canvas.h"
#include "pdf/paper.h"

namespace kerovane::pdf {

// A PDF document of portrait pages of one paper size, drawn through the
// Canvas operations. Content streams and images are compressed; fonts are
// the standard ones, not embedded, in WinAnsi encoding.
//
// No drawing call fails: the library's errors are caught and cleared, and an
// image that cannot be decoded or placed is skipped. Only bytes() can fail.
class PdfWriter final : public Canvas {
public:
    // Starts with one blank page.
    explicit PdfWriter(PaperSize size);
    ~PdfWriter() override;
    PdfWriter(PdfWriter&&) noexcept;
    PdfWriter& operator=(PdfWriter&&) noexcept;

    double pageWidth() const override;
    double pageHeight() const override;
    void addPage() override;
    void rect(double x, double y, double width, double height, PaintStyle style) override;
    void line(double x1, double y1, double x2, double y2) override;
    void dashedLine(double x1, double y1, double x2, double y2, double dash, double period) override;
    bool image(std::string_view dataUri, double x, double y, double width, double height) override;

    // The document as a PDF file. Throws kerovane::Error when the library
    // cannot write it.
    std::string bytes();

protected:
    void showLine(std::string_view line, double x, double y) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace kerovane::pdf

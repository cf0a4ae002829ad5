#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pdf/canvas.h"
#include "pdf/paper.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_page.h"

namespace kerovane::pdf {

// A PDF document of portrait pages of one paper size, drawn through the
// Canvas operations. Each page is drawn once into a PdfPage (content
// compressed, pictures prepared) and the file is assembled from the pages by
// writePdfDocument; the same pages can go into other documents as well.
//
// No drawing call fails: an image that cannot be decoded is skipped. Only
// bytes() can fail.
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

    // Title, producer and creation date of the file; none by default.
    void setInfo(DocumentInfo info);
    const DocumentInfo& info() const;

    // The pages drawn. The first call closes the page being drawn: nothing
    // drawn afterwards goes anywhere.
    const std::vector<PdfPage>& pages();

    // The document as a PDF file (closes the page being drawn, as pages()).
    // Throws kerovane::Error when it cannot be written.
    std::string bytes();

protected:
    bool placeImage(std::string_view dataUri, double x, double y, double width, double height, ImageFit fit) override;
    void showLine(std::string_view line, double x, double y) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace kerovane::pdf

#include "pdf/pdf_writer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "archive/flate.h"
#include "pdf/content_stream.h"
#include "pdf/prepared_image.h"
#include "pdf/win_ansi.h"

namespace kerovane::pdf {

namespace {

// Pictures are kept at no more than this resolution in their box: sharp on
// paper, while a phone photo does not weigh megabytes in every card.
constexpr double kImageDotsPerInch = 300;

int pixelsFor(double mm)
{
    return std::max(1, static_cast<int>(std::ceil(mm / 25.4 * kImageDotsPerInch)));
}

}  // namespace

struct PdfWriter::Impl {
    explicit Impl(MediaBox mediaBox) : box(mediaBox), content(mediaBox.heightPt) { }

    MediaBox box;
    ContentStream content;
    bool drawing = true;  // a page is open
    PdfPage page;  // the open page, but for its content
    std::vector<PdfPage> pages;  // the closed ones
    DocumentInfo info;

    struct CachedImage {
        int width = 0;
        int height = 0;
        ImageFit fit = ImageFit::Stretch;
        std::shared_ptr<const PreparedImage> image;  // null: the picture could not be used
    };
    // Keyed by the data URI itself, looked up without copying it. Besides
    // sparing the look-up in the process-wide cache, it keeps one picture
    // one object for the whole document.
    struct UriHash {
        using is_transparent = void;
        size_t operator()(std::string_view uri) const { return std::hash<std::string_view>{}(uri); }
    };
    std::unordered_map<std::string, CachedImage, UriHash, std::equal_to<>> images;

    void newPage()
    {
        page = PdfPage{};
        page.box = box;
        content.reset();
        drawing = true;
    }

    void closePage()
    {
        if (!drawing)
            return;
        page.content = archive::flateCompress(content.finish());
        pages.push_back(std::move(page));
        drawing = false;
    }

    std::shared_ptr<const PreparedImage> loadImage(std::string_view dataUri, int width, int height, ImageFit fit)
    {
        auto found = images.find(dataUri);
        if (found != images.end() && found->second.width == width && found->second.height == height &&
            found->second.fit == fit)
            return found->second.image;
        auto image = prepareImage(dataUri, width, height, fit);
        if (found != images.end())
            found->second = CachedImage{width, height, fit, image};
        else
            images.emplace(std::string(dataUri), CachedImage{width, height, fit, image});
        return image;
    }

    // The picture's resource name on the open page, given on first use.
    const std::string& imageName(const std::shared_ptr<const PreparedImage>& image)
    {
        for (const PageImage& placed : page.images)
            if (placed.image == image)
                return placed.name;
        page.images.push_back({"Im" + std::to_string(page.images.size() + 1), image});
        return page.images.back().name;
    }
};

PdfWriter::PdfWriter(PaperSize size) : m(std::make_unique<Impl>(mediaBox(size)))
{
    m->newPage();
}

PdfWriter::~PdfWriter() = default;
PdfWriter::PdfWriter(PdfWriter&&) noexcept = default;
PdfWriter& PdfWriter::operator=(PdfWriter&&) noexcept = default;

double PdfWriter::pageWidth() const
{
    return pointsToMillimetres(m->box.widthPt);
}

double PdfWriter::pageHeight() const
{
    return pointsToMillimetres(m->box.heightPt);
}

void PdfWriter::addPage()
{
    m->closePage();
    m->newPage();
}

void PdfWriter::rect(double x, double y, double width, double height, PaintStyle style)
{
    if (m->drawing)
        m->content.rect(x, y, width, height, style, fillColor(), strokeColor(), lineWidth());
}

void PdfWriter::line(double x1, double y1, double x2, double y2)
{
    if (m->drawing)
        m->content.line(x1, y1, x2, y2, strokeColor(), lineWidth());
}

void PdfWriter::dashedLine(double x1, double y1, double x2, double y2, double dash, double period)
{
    if (dash <= 0 || period <= dash) {
        Canvas::dashedLine(x1, y1, x2, y2, dash, period);
        return;
    }
    if (m->drawing)
        m->content.dashedLine(x1, y1, x2, y2, dash, period, strokeColor(), lineWidth());
}

bool PdfWriter::placeImage(std::string_view dataUri, double x, double y, double width, double height, ImageFit fit)
{
    if (!m->drawing || dataUri.empty() || width <= 0 || height <= 0)
        return false;
    const auto image = m->loadImage(dataUri, pixelsFor(width), pixelsFor(height), fit);
    if (!image)
        return false;
    m->content.image(m->imageName(image), x, y, width, height);
    return true;
}

void PdfWriter::showLine(std::string_view line, double x, double y)
{
    if (!m->drawing)
        return;
    // Plain ASCII, most lines, is already WinAnsi: no conversion, no copy.
    std::string converted;
    std::string_view encoded = line;
    if (!isPlainAscii(line)) {
        converted = toWinAnsi(line);
        encoded = converted;
    }
    if (encoded.empty())
        return;
    const Font current = font();
    m->page.fonts |= static_cast<uint8_t>(1u << static_cast<unsigned>(current));
    m->content.text(fontResourceName(current), fontSize(), encoded, x, y, textColor());
}

void PdfWriter::setInfo(DocumentInfo info)
{
    m->info = std::move(info);
}

const DocumentInfo& PdfWriter::info() const
{
    return m->info;
}

const std::vector<PdfPage>& PdfWriter::pages()
{
    m->closePage();
    return m->pages;
}

std::string PdfWriter::bytes()
{
    return writePdfDocument(pages(), m->info);
}

}  // namespace kerovane::pdf

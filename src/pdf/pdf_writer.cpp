#include "pdf/pdf_writer.h"

#include <hpdf.h>
#include <hpdf_doc.h>
#include <hpdf_objects.h>
#include <hpdf_pages.h>
#include <hpdf_streams.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "archive/flate.h"
#include "common/error.h"
#include "pdf/content_stream.h"
#include "pdf/prepared_image.h"
#include "pdf/win_ansi.h"

namespace kerovane::pdf {

namespace {

// Pictures are kept at no more than this resolution in their box: sharp on
// paper, while a phone photo does not weigh megabytes in every card.
constexpr double kImageDotsPerInch = 300;

using DocHandle = std::unique_ptr<std::remove_pointer_t<HPDF_Doc>, decltype(&HPDF_Free)>;

int pixelsFor(double mm)
{
    return std::max(1, static_cast<int>(std::ceil(mm / 25.4 * kImageDotsPerInch)));
}

// Page content and image samples are compressed by us (flateCompress) and
// stored with the library's own filter off; this adds the Filter entry the
// library would otherwise have written.
HPDF_STATUS writeFlateFilter(HPDF_Dict, HPDF_Stream stream)
{
    return HPDF_Stream_WriteStr(stream, "/Filter /FlateDecode\012");
}

}  // namespace

// libharu holds the document's structure, fonts, images and resources and
// writes the file; the page content itself is our ContentStream. Storing
// data we compressed ourselves goes through libharu 2.3's object records
// (hpdf_objects.h, hpdf_pages.h): a dictionary's write_fn hook adds the
// Filter entry, as the library has no call for pre-compressed streams.
struct PdfWriter::Impl {
    // libharu reports errors through this callback and then returns from the
    // failing call; nothing here may throw across the C library.
    static void onError(HPDF_STATUS error, HPDF_STATUS, void* self) { static_cast<Impl*>(self)->error = error; }

    explicit Impl(MediaBox mediaBox) : box(mediaBox), content(mediaBox.heightPt) { }

    DocHandle doc{nullptr, &HPDF_Free};
    MediaBox box;
    ContentStream content;
    HPDF_Page page = nullptr;
    HPDF_STATUS error = HPDF_OK;
    HPDF_Font fonts[3] = {nullptr, nullptr, nullptr};
    std::string fontNames[3];  // resource names on the current page

    struct CachedImage {
        int width = 0;
        int height = 0;
        HPDF_Image image = nullptr;  // null: the picture could not be used
    };
    // Keyed by the data URI itself, looked up without copying it.
    struct UriHash {
        using is_transparent = void;
        size_t operator()(std::string_view uri) const { return std::hash<std::string_view>{}(uri); }
    };
    std::unordered_map<std::string, CachedImage, UriHash, std::equal_to<>> images;

    // Clears a failure so that the document keeps accepting calls; returns
    // whether there was one.
    bool clearError()
    {
        if (error == HPDF_OK)
            return false;
        HPDF_ResetError(doc.get());
        error = HPDF_OK;
        return true;
    }

    void newPage()
    {
        page = HPDF_AddPage(doc.get());
        HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(box.widthPt));
        HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(box.heightPt));
        for (auto& name : fontNames)
            name.clear();
        content.reset();
        clearError();
    }

    // Stores the current page's operators, compressed, in its content stream.
    void closePage()
    {
        if (page == nullptr)
            return;
        const std::string compressed = archive::flateCompress(content.finish());
        auto* attributes = static_cast<HPDF_PageAttr>(page->attr);
        HPDF_Page_SetFilter(page, HPDF_STREAM_FILTER_NONE);
        attributes->contents->write_fn = writeFlateFilter;
        HPDF_Stream_Write(attributes->stream, reinterpret_cast<const HPDF_BYTE*>(compressed.data()),
                          static_cast<HPDF_UINT>(compressed.size()));
        page = nullptr;
        clearError();
    }

    const std::string& fontName(Font which)
    {
        const auto index = static_cast<size_t>(which);
        if (fontNames[index].empty()) {
            if (fonts[index] == nullptr)
                fonts[index] = HPDF_GetFont(doc.get(), pdfFontName(which), "WinAnsiEncoding");
            const char* name = fonts[index] ? HPDF_Page_GetLocalFontName(page, fonts[index]) : nullptr;
            if (name != nullptr)
                fontNames[index] = name;
            clearError();
        }
        return fontNames[index];
    }

    HPDF_Image loadImage(std::string_view dataUri, int width, int height)
    {
        auto found = images.find(dataUri);
        if (found != images.end() && found->second.width == width && found->second.height == height)
            return found->second.image;
        const auto prepared = prepareImage(dataUri, width, height);
        HPDF_Image image = prepared ? embed(*prepared) : nullptr;
        if (found != images.end())
            found->second = CachedImage{width, height, image};
        else
            images.emplace(std::string(dataUri), CachedImage{width, height, image});
        return image;
    }

    HPDF_Image embed(const PreparedImage& prepared)
    {
        HPDF_Image image = nullptr;
        if (!prepared.jpeg.empty()) {
            image = HPDF_LoadJpegImageFromMem(doc.get(), reinterpret_cast<const HPDF_BYTE*>(prepared.jpeg.data()),
                                              static_cast<HPDF_UINT>(prepared.jpeg.size()));
        } else {
            image = flateImage(prepared.width, prepared.height, prepared.channels, prepared.pixels);
            if (image != nullptr && !prepared.alpha.empty()) {
                HPDF_Image mask = flateImage(prepared.width, prepared.height, 1, prepared.alpha);
                if (mask == nullptr || HPDF_Image_AddSMask(image, mask) != HPDF_OK)
                    image = nullptr;
            }
        }
        return clearError() ? nullptr : image;
    }

    // An image XObject over samples already compressed with zlib, so that
    // the library stores them as they are instead of compressing them again
    // for every document.
    HPDF_Image flateImage(int width, int height, int channels, const std::string& compressed)
    {
        HPDF_Dict image = HPDF_DictStream_New(doc->mmgr, doc->xref);
        if (image == nullptr)
            return nullptr;
        image->header.obj_class |= HPDF_OSUBCLASS_XOBJECT;
        image->filter = HPDF_STREAM_FILTER_NONE;
        image->write_fn = writeFlateFilter;
        HPDF_STATUS status = HPDF_Dict_AddName(image, "Type", "XObject");
        status += HPDF_Dict_AddName(image, "Subtype", "Image");
        status += HPDF_Dict_AddName(image, "ColorSpace", channels == 1 ? "DeviceGray" : "DeviceRGB");
        status += HPDF_Dict_AddNumber(image, "Width", width);
        status += HPDF_Dict_AddNumber(image, "Height", height);
        status += HPDF_Dict_AddNumber(image, "BitsPerComponent", 8);
        status += HPDF_Stream_Write(image->stream, reinterpret_cast<const HPDF_BYTE*>(compressed.data()),
                                    static_cast<HPDF_UINT>(compressed.size()));
        return status == HPDF_OK ? image : nullptr;
    }
};

PdfWriter::PdfWriter(PaperSize size) : m(std::make_unique<Impl>(mediaBox(size)))
{
    m->doc.reset(HPDF_New(&Impl::onError, m.get()));
    if (!m->doc)
        throw Error("Impossible de créer le document PDF.");
    // Page content and pictures come compressed already (closePage,
    // prepareImage); the library compresses only its metadata.
    HPDF_SetCompressionMode(m->doc.get(), HPDF_COMP_METADATA);
    // Soft masks (image transparency) need PDF 1.4; libharu would write 1.3.
    m->doc->pdf_version = HPDF_VER_14;
    HPDF_SetInfoAttr(m->doc.get(), HPDF_INFO_CREATOR, "Kerovane");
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
    if (m->page != nullptr)
        m->content.rect(x, y, width, height, style, fillColor(), strokeColor(), lineWidth());
}

void PdfWriter::line(double x1, double y1, double x2, double y2)
{
    if (m->page != nullptr)
        m->content.line(x1, y1, x2, y2, strokeColor(), lineWidth());
}

void PdfWriter::dashedLine(double x1, double y1, double x2, double y2, double dash, double period)
{
    if (dash <= 0 || period <= dash) {
        Canvas::dashedLine(x1, y1, x2, y2, dash, period);
        return;
    }
    if (m->page != nullptr)
        m->content.dashedLine(x1, y1, x2, y2, dash, period, strokeColor(), lineWidth());
}

bool PdfWriter::image(std::string_view dataUri, double x, double y, double width, double height)
{
    if (m->page == nullptr || dataUri.empty() || width <= 0 || height <= 0)
        return false;
    HPDF_Image image = m->loadImage(dataUri, pixelsFor(width), pixelsFor(height));
    if (image == nullptr)
        return false;
    const char* name = HPDF_Page_GetXObjectName(m->page, image);
    if (m->clearError() || name == nullptr)
        return false;
    m->content.image(name, x, y, width, height);
    return true;
}

void PdfWriter::showLine(std::string_view line, double x, double y)
{
    const std::string encoded = toWinAnsi(line);
    if (encoded.empty() || m->page == nullptr)
        return;
    const std::string& font = m->fontName(this->font());
    if (!font.empty())
        m->content.text(font, fontSize(), encoded, x, y, textColor());
}

std::string PdfWriter::bytes()
{
    // Once the content is stored, further drawing has no page to go to.
    m->closePage();
    m->clearError();
    HPDF_Doc doc = m->doc.get();
    if (HPDF_SaveToStream(doc) != HPDF_OK) {
        m->clearError();
        throw Error("Impossible d’écrire le document PDF.");
    }
    std::string out(HPDF_GetStreamSize(doc), '\0');
    auto size = static_cast<HPDF_UINT32>(out.size());
    HPDF_ResetStream(doc);
    const HPDF_STATUS status = HPDF_ReadFromStream(doc, reinterpret_cast<HPDF_BYTE*>(out.data()), &size);
    m->clearError();
    if ((status != HPDF_OK && status != HPDF_STREAM_EOF) || size != out.size())
        throw Error("Impossible d’écrire le document PDF.");
    return out;
}

}  // namespace kerovane::pdf

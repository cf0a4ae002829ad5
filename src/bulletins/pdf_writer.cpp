/*
 * Draws pages through libharu, taking positions in millimetres from the top left and handing back
 * the finished document as bytes. The drawing calls share one Impl, which remembers the colours,
 * line width and font already written to the page and whether a text block or a line path is still
 * open. A call that needs another mode closes the open one first, which also keeps things painted
 * in call order. Failures land in Impl::error through the callback; clearError lets drawing go on
 * without the failed element, while the constructor and bytes throw.
 */
#include "bulletins/pdf_writer.h"

#include <hpdf.h>
#include <hpdf_doc.h>

#include <cmath>
#include <optional>
#include <type_traits>
#include <unordered_map>

#include "bulletins/data_uri.h"
#include "bulletins/image_decode.h"
#include "bulletins/image_encode.h"
#include "bulletins/win_ansi.h"
#include "common/error.h"

namespace kerovane::bulletins {

namespace {

// Pictures are kept at no more than this resolution in their box: sharp on
// paper, while a phone photo does not weigh megabytes in every card.
constexpr double kImageDotsPerInch = 300;

// Photographs are written as JPEG that we encode ourselves from the decoded
// pixels, so the library only ever reads data of our own making; other
// pictures go in as raw pixels, compressed losslessly.
constexpr int kPhotoQuality = 88;

using DocHandle = std::unique_ptr<std::remove_pointer_t<HPDF_Doc>, decltype(&HPDF_Free)>;

HPDF_REAL real(double value)
{
    return static_cast<HPDF_REAL>(value);
}

HPDF_REAL channel(int value)
{
    return static_cast<HPDF_REAL>(value) / 255.0f;
}

// A box 25.4 mm wide allows 300 pixels, one of 30 mm 355 (354.3 rounded up); the minimum of 1
// keeps a tiny box from asking for none.
int pixelsFor(double mm)
{
    return std::max(1, static_cast<int>(std::ceil(mm / 25.4 * kImageDotsPerInch)));
}

}  // namespace

// libharu holds this object's address as the callback's user data, so it has to stay in one place;
// moving a PdfWriter moves just the pointer to it.
struct PdfWriter::Impl {
    // libharu reports errors through this callback and then returns from the
    // failing call; nothing here may throw across the C library.
    static void onError(HPDF_STATUS error, HPDF_STATUS, void* self)
    {
        static_cast<Impl*>(self)->error = error;
    }

    DocHandle doc{nullptr, &HPDF_Free};
    MediaBox box{};
    HPDF_Page page = nullptr;
    HPDF_STATUS error = HPDF_OK;
    // Indexed by the numeric value of Font, so a value above 2 would need a longer array.
    HPDF_Font fonts[3] = {nullptr, nullptr, nullptr};

    // What the current page's graphics state holds, so that each setting is
    // written once per change rather than once per drawing call.
    std::optional<Rgb> appliedFill;
    std::optional<Rgb> appliedStroke;
    std::optional<double> appliedLineWidth;
    std::optional<Font> appliedFont;
    // Not reset with the others: an empty appliedFont is enough to have the font and size written
    // again.
    double appliedFontSize = 0;
    // At most one of these two is true, since each mode is closed before the other opens.
    bool inText = false;
    bool inPath = false;

    struct CachedImage {
        int width = 0;
        int height = 0;
        HPDF_Image image = nullptr;  // null: the picture could not be used
    };
    // Keyed by the whole data URI, with one size per picture: a request at another size decodes
    // again and replaces the entry.
    std::unordered_map<std::string, CachedImage> images;

    double k() const { return kPointsPerMillimetre; }
    HPDF_REAL x(double mm) const { return real(mm * k()); }
    // PDF counts upwards from the bottom edge: on a page 800 points high, 25.4 mm from the top is
    // 800 - 72 = 728.
    HPDF_REAL y(double mm) const { return real(box.heightPt - mm * k()); }

    // Clears a failure so that the document keeps accepting calls; returns
    // whether there was one.
    bool clearError()
    {
        if (error == HPDF_OK)
            return false;
        // libharu refuses further calls until its own error is reset. inText and inPath are left
        // alone, so line and showLine put them right themselves after a failure.
        HPDF_ResetError(doc.get());
        error = HPDF_OK;
        // The page state is unknown after a failed call: write it again.
        appliedFill.reset();
        appliedStroke.reset();
        appliedLineWidth.reset();
        appliedFont.reset();
        return true;
    }

    void newPage()
    {
        page = HPDF_AddPage(doc.get());
        HPDF_Page_SetWidth(page, real(box.widthPt));
        HPDF_Page_SetHeight(page, real(box.heightPt));
        // A new page starts with a default graphics state, so nothing applied earlier holds; fonts
        // and images belong to the document and stay cached.
        appliedFill.reset();
        appliedStroke.reset();
        appliedLineWidth.reset();
        appliedFont.reset();
        inText = false;
        inPath = false;
        clearError();
    }

    void endText()
    {
        if (inText) {
            HPDF_Page_EndText(page);
            inText = false;
        }
    }

    void endPath()
    {
        if (inPath) {
            HPDF_Page_Stroke(page);
            inPath = false;
        }
    }

    void applyFill(Rgb color)
    {
        if (appliedFill != color) {
            HPDF_Page_SetRGBFill(page, channel(color.r), channel(color.g), channel(color.b));
            appliedFill = color;
        }
    }

    void applyStroke(Rgb color, double lineWidthMm)
    {
        if (appliedStroke != color) {
            HPDF_Page_SetRGBStroke(page, channel(color.r), channel(color.g), channel(color.b));
            appliedStroke = color;
        }
        if (appliedLineWidth != lineWidthMm) {
            HPDF_Page_SetLineWidth(page, real(lineWidthMm * k()));
            appliedLineWidth = lineWidthMm;
        }
    }

    HPDF_Font font(Font which)
    {
        HPDF_Font& slot = fonts[static_cast<int>(which)];
        if (slot == nullptr)
            slot = HPDF_GetFont(doc.get(), pdfFontName(which), "WinAnsiEncoding");
        return slot;
    }

    HPDF_Image loadImage(std::string_view dataUri, int width, int height)
    {
        auto found = images.find(std::string(dataUri));
        if (found != images.end() && found->second.width == width && found->second.height == height)
            return found->second.image;
        HPDF_Image image = nullptr;
        if (const auto content = decodeDataUri(dataUri)) {
            if (const auto raw = decodeImage(content->bytes, content->mediaType, width, height))
                image = embed(*raw);
        }
        // A failure is stored too, as null, so an unusable picture repeated at the same size is
        // not decoded again.
        images.insert_or_assign(std::string(dataUri), CachedImage{width, height, image});
        return image;
    }

    HPDF_Image embed(const RawImage& raw)
    {
        if (raw.source == ImageFormat::Jpeg && raw.alpha.empty()) {
            if (const auto jpeg = encodeJpeg(raw, kPhotoQuality)) {
                HPDF_Image image = HPDF_LoadJpegImageFromMem(doc.get(), reinterpret_cast<const HPDF_BYTE*>(jpeg->data()),
                                                             static_cast<HPDF_UINT>(jpeg->size()));
                // clearError runs first whatever the image is, so that a refused JPEG leaves the
                // document ready for the raw attempt below.
                if (!clearError() && image != nullptr)
                    return image;
            }
        }
        const HPDF_ColorSpace space = raw.channels == 1 ? HPDF_CS_DEVICE_GRAY : HPDF_CS_DEVICE_RGB;
        HPDF_Image image = HPDF_LoadRawImageFromMem(doc.get(), raw.pixels.data(), static_cast<HPDF_UINT>(raw.width),
                                                    static_cast<HPDF_UINT>(raw.height), space, 8);
        if (image != nullptr && !raw.alpha.empty()) {
            // Opacity travels as a second, grey image of the same size, attached as a soft mask;
            // without it the picture would show its transparent parts, so a failed mask drops the
            // whole picture.
            HPDF_Image mask = HPDF_LoadRawImageFromMem(doc.get(), raw.alpha.data(), static_cast<HPDF_UINT>(raw.width),
                                                       static_cast<HPDF_UINT>(raw.height), HPDF_CS_DEVICE_GRAY, 8);
            if (mask == nullptr || HPDF_Image_AddSMask(image, mask) != HPDF_OK)
                image = nullptr;
        }
        if (clearError())
            return nullptr;
        return image;
    }
};

PdfWriter::PdfWriter(PaperSize size) : m(std::make_unique<Impl>())
{
    m->box = mediaBox(size);
    m->doc.reset(HPDF_New(&Impl::onError, m.get()));
    if (!m->doc)
        throw Error("Impossible de créer le document PDF.");
    HPDF_SetCompressionMode(m->doc.get(), HPDF_COMP_ALL);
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
    m->endText();
    m->endPath();
    m->newPage();
}

void PdfWriter::rect(double x, double y, double width, double height, PaintStyle style)
{
    m->endText();
    m->endPath();
    if (style != PaintStyle::Stroke)
        m->applyFill(fillColor());
    if (style != PaintStyle::Fill)
        m->applyStroke(strokeColor(), lineWidth());
    // The anchor is the rectangle's bottom left corner, hence y + height. Colours and line width
    // are set before this, as libharu refuses them once a path is open.
    HPDF_Page_Rectangle(m->page, m->x(x), m->y(y + height), real(width * m->k()), real(height * m->k()));
    switch (style) {
    case PaintStyle::Fill:
        HPDF_Page_Fill(m->page);
        break;
    case PaintStyle::Stroke:
        HPDF_Page_Stroke(m->page);
        break;
    case PaintStyle::FillStroke:
        HPDF_Page_FillStroke(m->page);
        break;
    }
    m->clearError();
}

void PdfWriter::line(double x1, double y1, double x2, double y2)
{
    m->endText();
    // Consecutive lines with the same stroke make one path, stroked once.
    if (m->inPath && (m->appliedStroke != strokeColor() || m->appliedLineWidth != lineWidth()))
        m->endPath();
    if (!m->inPath) {
        m->applyStroke(strokeColor(), lineWidth());
        m->inPath = true;
    }
    // Three lines in one stroke give three move/line pairs and a single Stroke, issued by the next
    // endPath.
    HPDF_Page_MoveTo(m->page, m->x(x1), m->y(y1));
    HPDF_Page_LineTo(m->page, m->x(x2), m->y(y2));
    if (m->clearError())
        m->inPath = false;
}

bool PdfWriter::image(std::string_view dataUri, double x, double y, double width, double height)
{
    if (dataUri.empty() || width <= 0 || height <= 0)
        return false;
    m->endText();
    m->endPath();
    HPDF_Image image = m->loadImage(dataUri, pixelsFor(width), pixelsFor(height));
    if (image == nullptr)
        return false;
    HPDF_Page_DrawImage(m->page, image, m->x(x), m->y(y + height), real(width * m->k()), real(height * m->k()));
    return !m->clearError();
}

void PdfWriter::showLine(std::string_view line, double x, double y)
{
    // One byte per character, to match the WinAnsiEncoding the fonts are loaded with.
    const std::string encoded = toWinAnsi(line);
    if (encoded.empty())
        return;
    m->endPath();
    if (!m->inText) {
        HPDF_Page_BeginText(m->page);
        m->inText = true;
    }
    m->applyFill(textColor());
    if (m->appliedFont != font() || m->appliedFontSize != fontSize()) {
        HPDF_Page_SetFontAndSize(m->page, m->font(font()), real(fontSize()));
        m->appliedFont = font();
        m->appliedFontSize = fontSize();
    }
    HPDF_Page_TextOut(m->page, m->x(x), m->y(y), encoded.c_str());
    // Closing the block after a failure may itself fail, hence the second clearError; the next
    // showLine then opens a fresh block.
    if (m->clearError()) {
        HPDF_Page_EndText(m->page);
        m->clearError();
        m->inText = false;
    }
}

std::string PdfWriter::bytes()
{
    m->endText();
    m->endPath();
    m->clearError();
    HPDF_Doc doc = m->doc.get();
    if (HPDF_SaveToStream(doc) != HPDF_OK) {
        m->clearError();
        throw Error("Impossible d’écrire le document PDF.");
    }
    std::string out(HPDF_GetStreamSize(doc), '\0');
    HPDF_UINT32 size = static_cast<HPDF_UINT32>(out.size());
    // The stream is rewound so that reading starts at its first byte; size goes in as the room
    // available and comes back as the count read.
    HPDF_ResetStream(doc);
    const HPDF_STATUS status = HPDF_ReadFromStream(doc, reinterpret_cast<HPDF_BYTE*>(out.data()), &size);
    m->clearError();
    // End of stream is a normal outcome when the buffer is exactly the stream's size; a short read
    // is not, as the file would be truncated.
    if ((status != HPDF_OK && status != HPDF_STREAM_EOF) || size != out.size())
        throw Error("Impossible d’écrire le document PDF.");
    return out;
}

}  // namespace kerovane::bulletins

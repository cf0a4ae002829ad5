#include "pdf/pdf_document.h"

#include <qpdf/Pl_String.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>
#include <unordered_map>

#include "common/error.h"
#include "pdf/digest.h"

namespace kerovane::pdf {

namespace {

using Object = QPDFObjectHandle;

Object name(std::string_view text)
{
    std::string slashed = "/";
    slashed += text;
    return Object::newName(slashed);
}

// A length in points with two decimals, trailing zeros dropped ("595.28").
Object points(double value)
{
    const long long hundredths = std::llround(value * 100);
    std::string text = std::to_string(hundredths / 100);
    if (const long long fraction = std::abs(hundredths % 100); fraction != 0) {
        text += '.';
        text += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0)
            text += static_cast<char>('0' + fraction % 10);
    }
    return Object::newReal(text);
}

// Media boxes keep the two decimals of their paper's size in points.
Object mediaBoxArray(MediaBox box)
{
    Object array = Object::newArray();
    array.appendItem(Object::newInteger(0));
    array.appendItem(Object::newInteger(0));
    array.appendItem(points(box.widthPt));
    array.appendItem(points(box.heightPt));
    return array;
}

// A stream holding data we compressed ourselves, stored as it is.
Object dataStream(QPDF& pdf, const std::string& data, const char* filter)
{
    Object stream = pdf.newStream();
    stream.replaceStreamData(data, name(filter), Object::newNull());
    return stream;
}

Object imageStream(QPDF& pdf, int width, int height, int channels, const std::string& data, const char* filter)
{
    Object stream = dataStream(pdf, data, filter);
    Object dict = stream.getDict();
    dict.replaceKey("/Type", name("XObject"));
    dict.replaceKey("/Subtype", name("Image"));
    dict.replaceKey("/Width", Object::newInteger(width));
    dict.replaceKey("/Height", Object::newInteger(height));
    dict.replaceKey("/ColorSpace", name(channels == 1 ? "DeviceGray" : "DeviceRGB"));
    dict.replaceKey("/BitsPerComponent", Object::newInteger(8));
    return stream;
}

bool sameSamples(const PreparedImage& a, const PreparedImage& b)
{
    return a.width == b.width && a.height == b.height && a.channels == b.channels && a.jpeg == b.jpeg &&
           a.pixels == b.pixels && a.alpha == b.alpha;
}

// The document's image objects: one per distinct picture, however many
// pages show it and whichever card prepared it.
class ImageObjects {
public:
    explicit ImageObjects(QPDF& pdf) : m_pdf(pdf) { }

    Object objectFor(const PreparedImage& image)
    {
        auto [first, last] = m_objects.equal_range(image.digest);
        for (auto it = first; it != last; ++it)
            if (it->second.image == &image || sameSamples(*it->second.image, image))
                return it->second.object;
        Object object = embed(image);
        m_objects.emplace(image.digest, Stored{&image, object});
        return object;
    }

private:
    Object embed(const PreparedImage& image)
    {
        if (!image.jpeg.empty())
            return imageStream(m_pdf, image.width, image.height, image.channels, image.jpeg, "DCTDecode");
        Object stream = imageStream(m_pdf, image.width, image.height, image.channels, image.pixels, "FlateDecode");
        if (!image.alpha.empty())
            stream.getDict().replaceKey("/SMask",
                                        imageStream(m_pdf, image.width, image.height, 1, image.alpha, "FlateDecode"));
        return stream;
    }

    struct Stored {
        const PreparedImage* image;  // kept alive by the pages being written
        Object object;
    };
    QPDF& m_pdf;
    std::unordered_multimap<uint64_t, Stored> m_objects;
};

class FontObjects {
public:
    explicit FontObjects(QPDF& pdf) : m_pdf(pdf) { }

    // Made on first use, so that a document lists only the fonts it prints.
    Object objectFor(Font font)
    {
        Object& object = m_objects[static_cast<unsigned>(font)];
        if (!object.isInitialized()) {
            Object dict = Object::newDictionary();
            dict.replaceKey("/Type", name("Font"));
            dict.replaceKey("/Subtype", name("Type1"));
            dict.replaceKey("/BaseFont", name(pdfFontName(font)));
            dict.replaceKey("/Encoding", name("WinAnsiEncoding"));
            object = m_pdf.makeIndirectObject(dict);
        }
        return object;
    }

private:
    QPDF& m_pdf;
    Object m_objects[std::size(kStandardFonts)];
};

Object infoDictionary(const DocumentInfo& info, const std::string& created)
{
    Object dict = Object::newDictionary();
    if (!info.title.empty())
        dict.replaceKey("/Title", Object::newUnicodeString(info.title));
    if (!info.producer.empty())
        dict.replaceKey("/Producer", Object::newUnicodeString(info.producer));
    if (!created.empty())
        dict.replaceKey("/CreationDate", Object::newString(created));
    return dict;
}

// The permanent part of the file identifier: a digest of everything the
// document shows, so that the same cards give the same file and different
// ones (almost surely) different identifiers.
std::string identifier(std::span<const PdfPage> pages, const DocumentInfo& info, const std::string& created)
{
    uint64_t state = kDigestStart;
    uint64_t length = 0;
    for (const PdfPage& page : pages) {
        state = digest(page.content, state);
        state = digest(static_cast<uint64_t>(std::llround(page.box.widthPt * 100)), state);
        state = digest(static_cast<uint64_t>(std::llround(page.box.heightPt * 100)), state);
        state = digest(page.fonts, state);
        for (const PageImage& image : page.images)
            state = digest(image.image->digest, digest(image.name, state));
        length += page.content.size();
    }
    state = digest(created, digest(info.producer, digest(info.title, state)));
    // Sixteen bytes: the digest, then a second one over it and the sizes.
    const uint64_t second = digest(length, digest(static_cast<uint64_t>(pages.size()), digest(state, ~kDigestStart)));
    std::string bytes;
    for (uint64_t part : {state, second})
        for (int i = 0; i < 8; ++i)
            bytes += static_cast<char>(part >> (8 * i));
    return bytes;
}

std::string assemble(std::span<const PdfPage> pages, const DocumentInfo& info)
{
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.emptyPDF();
    QPDFPageDocumentHelper pageTree(pdf);
    ImageObjects images(pdf);
    FontObjects fonts(pdf);

    for (const PdfPage& page : pages) {
        Object resources = Object::newDictionary();
        if (page.fonts != 0) {
            Object fontResources = Object::newDictionary();
            for (Font font : kStandardFonts)
                if (page.usesFont(font))
                    fontResources.replaceKey(std::string("/") + fontResourceName(font), fonts.objectFor(font));
            resources.replaceKey("/Font", fontResources);
        }
        if (!page.images.empty()) {
            Object imageResources = Object::newDictionary();
            for (const PageImage& image : page.images)
                imageResources.replaceKey("/" + image.name, images.objectFor(*image.image));
            resources.replaceKey("/XObject", imageResources);
        }

        Object dict = Object::newDictionary();
        dict.replaceKey("/Type", name("Page"));
        dict.replaceKey("/MediaBox", mediaBoxArray(page.box));
        dict.replaceKey("/Resources", resources);
        dict.replaceKey("/Contents", dataStream(pdf, page.content, "FlateDecode"));
        pageTree.addPage(pdf.makeIndirectObject(dict), false);
    }
    const std::string created = info.created ? pdfDate(*info.created) : std::string();
    pdf.getTrailer().replaceKey("/Info", pdf.makeIndirectObject(infoDictionary(info, created)));
    const std::string id = identifier(pages, info, created);
    Object idArray = Object::newArray();
    idArray.appendItem(Object::newString(id));
    idArray.appendItem(Object::newString(id));
    pdf.getTrailer().replaceKey("/ID", idArray);

    std::string out;
    size_t expected = 4096;
    for (const PdfPage& page : pages) {
        expected += page.content.size() + 1024;
        for (const PageImage& image : page.images)
            expected += image.image->jpeg.size() + image.image->pixels.size() + image.image->alpha.size();
    }
    out.reserve(expected);
    Pl_String output("pdf", nullptr, out);
    QPDFWriter writer(pdf);
    writer.setOutputPipeline(&output);
    // Content and pictures were compressed once when drawn: stored as they
    // are, never decoded or compressed again.
    writer.setStreamDataMode(qpdf_s_preserve);
    writer.setDecodeLevel(qpdf_dl_none);
    // Plain objects only, for every reader a school may meet.
    writer.setObjectStreamMode(qpdf_o_disable);
    // Soft masks (transparent logos) need PDF 1.4.
    writer.setMinimumPDFVersion("1.4");
    // qpdf keeps the identifier's first part from the trailer (ours, above)
    // and makes the second. Its content-digest mode passes every byte written
    // through MD5, which costs as much as the rest of the assembly, and its
    // usual mode reads the clock: the fixed value keeps the bytes
    // reproducible at no cost.
    writer.setStaticID(true);
    writer.write();
    return out;
}

}  // namespace

std::string writePdfDocument(std::span<const PdfPage> pages, const DocumentInfo& info)
{
    if (pages.empty())
        throw Error("Impossible d’écrire le document PDF : il n’a aucune page.");
    try {
        return assemble(pages, info);
    } catch (const std::exception&) {
        // qpdf's own messages are English and technical; the page shows ours.
        throw Error("Impossible d’écrire le document PDF.");
    }
}

std::string pdfDate(TimePoint time)
{
    const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
    const auto day = std::chrono::floor<std::chrono::days>(seconds);
    const std::chrono::year_month_day ymd{day};
    const std::chrono::hh_mm_ss hms{seconds - day};
    char text[32];
    std::snprintf(text, sizeof text, "D:%04d%02u%02u%02d%02d%02dZ", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()));
    return text;
}

}  // namespace kerovane::pdf

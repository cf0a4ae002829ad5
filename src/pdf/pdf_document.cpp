#include "pdf/pdf_document.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <exception>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "common/error.h"

namespace kerovane::pdf {

namespace {

using Object = QPDFObjectHandle;

Object name(std::string_view text)
{
    std::string slashed = "/";
    slashed += text;
    return Object::newName(slashed);
}

// Media boxes keep the two decimals of their paper's size in points.
Object mediaBoxArray(MediaBox box)
{
    Object array = Object::newArray();
    array.appendItem(Object::newInteger(0));
    array.appendItem(Object::newInteger(0));
    array.appendItem(Object::newReal(box.widthPt, 2));
    array.appendItem(Object::newReal(box.heightPt, 2));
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
        const std::string_view samples = image.jpeg.empty() ? image.pixels : image.jpeg;
        const size_t key = std::hash<std::string_view>{}(samples) ^ static_cast<size_t>(image.width) << 1;
        auto [first, last] = m_objects.equal_range(key);
        for (auto it = first; it != last; ++it)
            if (it->second.image == &image || sameSamples(*it->second.image, image))
                return it->second.object;
        Object object = embed(image);
        m_objects.emplace(key, Stored{&image, object});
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
    std::unordered_multimap<size_t, Stored> m_objects;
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

Object infoDictionary(const DocumentInfo& info)
{
    Object dict = Object::newDictionary();
    if (!info.title.empty())
        dict.replaceKey("/Title", Object::newUnicodeString(info.title));
    if (!info.producer.empty())
        dict.replaceKey("/Producer", Object::newUnicodeString(info.producer));
    if (info.created)
        dict.replaceKey("/CreationDate", Object::newString(pdfDate(*info.created)));
    return dict;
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
    pdf.getTrailer().replaceKey("/Info", pdf.makeIndirectObject(infoDictionary(info)));

    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    // Content and pictures were compressed once when drawn: stored as they
    // are, never decoded or compressed again.
    writer.setStreamDataMode(qpdf_s_preserve);
    writer.setDecodeLevel(qpdf_dl_none);
    // Plain objects only, for every reader a school may meet.
    writer.setObjectStreamMode(qpdf_o_disable);
    // Soft masks (transparent logos) need PDF 1.4.
    writer.setMinimumPDFVersion("1.4");
    // The file identifier is a digest of the content: the same cards give
    // the same file.
    writer.setDeterministicID(true);
    writer.write();
    const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    return {reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize()};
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

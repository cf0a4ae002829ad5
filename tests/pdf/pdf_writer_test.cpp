/*
 * Draws pages with PdfWriter and checks the finished file both as raw bytes and through outside
 * PDF tools. Calls on a writer fill its pages; bytes() turns them into a file, while
 * writePdfDocument joins pages taken from several writers. Prepared pictures are shared between
 * writers until clearPreparedImages is called, so tests that need a picture prepared anew call it
 * first. Raw searches count objects and find stored streams, and the tools show what a reader
 * would see: fonts, page size, text and document information.
 */
#include "pdf/pdf_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "common/error.h"
#include "pdf/pdf_document.h"
#include "pdf/prepared_image.h"
#include "support/image_samples.h"
#include "support/pdf_tools.h"

namespace {

using namespace kerovane::pdf;
using kerovane::test::imageDataUri;
using kerovane::test::makeJpeg;
using kerovane::test::makePng;
using kerovane::test::pdfFonts;
using kerovane::test::pdfInfo;
using kerovane::test::pdfText;
using kerovane::test::qpdfCheckIsClean;

// The search moves on by one character, so overlapping matches count too: "aa" is found twice in
// "aaa".
size_t count(const std::string& haystack, const std::string& needle)
{
    size_t n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1))
        ++n;
    return n;
}

// Besides listing the names, this checks that each font is an unembedded Type 1 font in WinAnsi
// encoding, so a caller that only compares names tests that as well. Sorting makes the result
// independent of the order in the file.
std::vector<std::string> fontNames(const std::string& pdf)
{
    std::vector<std::string> names;
    for (const auto& font : pdfFonts(pdf)) {
        EXPECT_EQ(font.type, "Type 1") << font.name;
        EXPECT_EQ(font.encoding, "WinAnsi") << font.name;
        EXPECT_FALSE(font.embedded) << font.name;
        names.push_back(font.name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The transparency matters to the counts below: this logo makes two image objects, the picture and
// its soft mask.
const std::string kLogo = imageDataUri("image/png", makePng(40, 40, {20, 60, 160}, {.alpha = true}));

// A page with text in every font, lines, rectangles and the given pictures.
std::string drawnDocument(PaperSize paper, const std::vector<std::string>& pictures)
{
    // Nothing here depends on the clock or on chance, and no document information is set. The test
    // that compares whole files byte for byte relies on that.
    PdfWriter writer(paper);
    writer.setFont(Font::HelveticaBold, 15);
    writer.text("ÉCOLE « Les Flamboyants »", 20, 20);
    writer.setFont(Font::HelveticaBoldOblique, 9);
    writer.text("L’avenir s’écrit ici", 20, 28);
    writer.setFont(Font::Helvetica, 10);
    writer.setTextColor({90, 90, 90});
    writer.text("Année Scolaire : 2025-2026\nPrénoms : Éloïse", 20, 40);
    writer.setStrokeColor({0, 0, 128});
    writer.setLineWidth(0.35);
    writer.rect(10, 60, 100, 20, PaintStyle::FillStroke);
    writer.line(10, 90, 120, 90);
    writer.dashedLine(10, 95, 120, 95, 0.55, 1.7);
    // Boxes 25 wide start at 10, 40, 70 and so on, which leaves 5 between neighbours.
    double x = 10;
    for (const std::string& picture : pictures) {
        EXPECT_TRUE(writer.image(picture, x, 110, 25, 25));
        x += 30;
    }
    return writer.bytes();
}

TEST(PdfWriter, EveryShapeIsCleanForQpdfAndReadsBack)
{
    const struct {
        const char* name;
        PaperSize paper;
        std::vector<std::string> pictures;
        const char* mediaBox;
        int images;  // image objects, soft masks included
    } cases[] = {
        {"no image, A4", PaperSize::A4, {}, "Page size: 595.28 x 841.89 pts", 0},
        {"no image, A5", PaperSize::A5, {}, "Page size: 419.53 x 595.28 pts", 0},
        {"no image, A3", PaperSize::A3, {}, "Page size: 841.89 x 1190.55 pts", 0},
        {"PNG photo", PaperSize::A4, {imageDataUri("image/png", makePng(60, 80, {180, 150, 120}))}, "595.28", 1},
        {"JPEG photo", PaperSize::A5, {imageDataUri("image/jpeg", makeJpeg(60, 80, {180, 150, 120}))}, "419.53", 1},
        {"grey JPEG and grey PNG",
         PaperSize::A4,
         {imageDataUri("image/jpeg", makeJpeg(30, 30, {90, 90, 90})),
          imageDataUri("image/png", makePng(30, 30, {90, 0, 0}, {.grey = true}))},
         "595.28",
         2},
        {"CMYK JPEG", PaperSize::A4, {imageDataUri("image/jpeg", makeJpeg(30, 30, {10, 200, 10}, true))}, "595.28", 1},
        {"logo with transparency", PaperSize::A3, {kLogo}, "841.89", 2},
        {"logo and photo",
         PaperSize::A4,
         {kLogo, imageDataUri("image/jpeg", makeJpeg(60, 80, {180, 150, 120}))},
         "595.28",
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pdf = drawnDocument(c.paper, c.pictures);
        // rfind from position 0 can match only at the start, so this is a prefix test that does
        // not scan the file.
        ASSERT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0u);
        EXPECT_TRUE(qpdfCheckIsClean(pdf));
        EXPECT_EQ(count(pdf, "/Subtype /Image"), static_cast<size_t>(c.images));
        EXPECT_NE(pdfInfo(pdf).find(c.mediaBox), std::string::npos);
        // The names are in sorted order, as fontNames returns them, and are the three fonts
        // drawnDocument prints with.
        EXPECT_EQ(fontNames(pdf), (std::vector<std::string>{"Helvetica", "Helvetica-Bold", "Helvetica-BoldOblique"}));
        const std::string text = pdfText(pdf);
        // The text with a line break was passed in one call but is looked for as two strings,
        // since its halves end up on separate lines.
        for (const char* expected :
             {"ÉCOLE « Les Flamboyants »", "L’avenir s’écrit ici", "Année Scolaire : 2025-2026", "Prénoms : Éloïse"})
            EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
}

TEST(PdfWriter, OnlyTheFontsPrintedAreListed)
{
    PdfWriter writer(PaperSize::A4);
    // A rectangle needs no font, so the page must stay valid with an empty font list.
    writer.rect(10, 10, 20, 20, PaintStyle::Fill);
    const std::string blank = writer.bytes();
    EXPECT_TRUE(qpdfCheckIsClean(blank));
    EXPECT_TRUE(fontNames(blank).empty());

    PdfWriter bold(PaperSize::A4);
    bold.setFont(Font::HelveticaBold, 12);
    bold.text("Direction", 10, 10);
    bold.text("   ", 10, 20);  // blanks print nothing
    EXPECT_EQ(fontNames(bold.bytes()), std::vector<std::string>{"Helvetica-Bold"});
}

TEST(PdfWriter, DocumentInformationIsWritten)
{
    PdfWriter writer(PaperSize::A4);
    writer.setFont(Font::Helvetica, 10);
    writer.text("x", 10, 10);
    // 2026-01-02 08:30:05 UTC
    writer.setInfo({"Bulletin N’DIAYE Éloïse « A » Trimestre 1", "Kerovane 1.1.0",
                    std::chrono::sys_days{std::chrono::year{2026} / 1 / 2} + std::chrono::hours{8} +
                        std::chrono::minutes{30} + std::chrono::seconds{5}});
    const std::string pdf = writer.bytes();
    EXPECT_TRUE(qpdfCheckIsClean(pdf));
    EXPECT_NE(pdf.find("/CreationDate (D:20260102083005Z)"), std::string::npos);
    // The title is looked for in what pdfinfo prints rather than in the raw file, which shows that
    // its accents, quotes and curly apostrophe survive being encoded and read back.
    const auto info = kerovane::test::runOnPdf("pdfinfo -isodates {}", pdf);
    EXPECT_NE(info.output.find("Bulletin N’DIAYE Éloïse « A » Trimestre 1"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Kerovane 1.1.0"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("2026-01-02T08:30:05"), std::string::npos) << info.output;

    PdfWriter bare(PaperSize::A4);
    // Without setInfo neither key is written at all, rather than an empty title or the current
    // time.
    const std::string untitled = bare.bytes();
    EXPECT_EQ(untitled.find("/Title"), std::string::npos);
    EXPECT_EQ(untitled.find("/CreationDate"), std::string::npos);
}

TEST(PdfWriter, TheSameDrawingGivesTheSameBytesAndAnotherAnotherIdentifier)
{
    const std::string photo = imageDataUri("image/jpeg", makeJpeg(60, 80, {180, 150, 120}));
    const std::string first = drawnDocument(PaperSize::A4, {kLogo, photo});
    clearPreparedImages();  // prepared again, from scratch
    EXPECT_EQ(drawnDocument(PaperSize::A4, {kLogo, photo}), first);

    // The same two pictures in swapped places: the content differs although the stored images are
    // the same.
    const std::string other = drawnDocument(PaperSize::A4, {photo, kLogo});
    // rfind takes the last match, since the trailer stands at the end of the file.
    const auto id = [](const std::string& pdf) { return pdf.substr(pdf.rfind("/ID [")); };
    // Forty characters cover the key and the start of the identifier. What follows it, such as the
    // startxref offset near the end of a PDF, is left out so that it cannot make the difference by
    // itself.
    EXPECT_NE(id(other).substr(0, 40), id(first).substr(0, 40));
}

TEST(PdfWriter, CompressedContentAndPicturesAreStoredAsTheyCome)
{
    const std::string jpeg = makeJpeg(40, 40, {10, 120, 200});
    PdfWriter writer(PaperSize::A4);
    writer.setFont(Font::Helvetica, 10);
    writer.text("Bonjour", 10, 10);
    // ASSERT, not EXPECT: the checks below index both pictures, which must have been accepted.
    ASSERT_TRUE(writer.image(imageDataUri("image/jpeg", jpeg), 10, 20, 30, 30));
    ASSERT_TRUE(writer.image(kLogo, 50, 20, 30, 30));
    const std::vector<PdfPage>& pages = writer.pages();
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].images.size(), 2u);
    const std::string pdf = writer.bytes();
    // Neither decoded nor compressed again: the very bytes we made.
    EXPECT_NE(pdf.find(pages[0].content), std::string::npos);
    // Images are listed in the order drawn: the JPEG keeps its own file bytes in jpeg, the logo
    // has its samples in pixels and its mask in alpha.
    EXPECT_NE(pdf.find(pages[0].images[0].image->jpeg), std::string::npos);
    EXPECT_NE(pdf.find(pages[0].images[1].image->pixels), std::string::npos);
    EXPECT_NE(pdf.find(pages[0].images[1].image->alpha), std::string::npos);
    EXPECT_EQ(count(pdf, "/Filter /DCTDecode"), 1u);
    EXPECT_EQ(count(pdf, "/Filter /FlateDecode"), 3u);  // the page, the logo and its mask
}

TEST(PdfWriter, BadImagesAreSkippedAndGoodOnesStillDraw)
{
    const std::string png = makePng(30, 30, {200, 10, 10});
    const std::string jpeg = makeJpeg(30, 30, {10, 200, 10});
    // The two halves keep a valid start and break off in the data. The others fail earlier: on the
    // bytes, the media type, the base64 text, or the form of the URI itself, down to an empty one.
    const std::string hostile[] = {
        imageDataUri("image/png", png.substr(0, png.size() / 2)),
        imageDataUri("image/jpeg", jpeg.substr(0, jpeg.size() / 2)),
        imageDataUri("image/png", std::string(300, '\x5A')),
        imageDataUri("image/gif", "GIF89a"),
        "data:image/png;base64,!!!!",
        "data:image/png,plain",
        "not a data uri",
        "",
    };
    PdfWriter writer(PaperSize::A4);
    writer.setFont(Font::Helvetica, 10);
    writer.text("avant", 10, 10);
    for (const auto& uri : hostile) {
        SCOPED_TRACE(uri.substr(0, 40));
        // A refused picture is reported by the return value, not by an exception, so drawing goes
        // on with the same writer.
        EXPECT_FALSE(writer.image(uri, 10, 20, 20, 20));
    }
    EXPECT_TRUE(writer.image(imageDataUri("image/png", png), 10, 50, 20, 20));
    EXPECT_TRUE(writer.image(imageDataUri("image/png", jpeg), 40, 50, 20, 20));  // mislabelled, sniffed
    EXPECT_TRUE(
        writer.image(imageDataUri("image/png", makePng(30, 30, {0, 0, 0}, {.bitDepth = 16, .interlaced = true})), 70,
                     50, 20, 20));
    writer.text("après", 10, 100);
    const std::string pdf = writer.bytes();
    // Three accepted pictures without transparency make three objects; a higher count would mean
    // that a refused one had left something behind.
    EXPECT_EQ(count(pdf, "/Subtype /Image"), 3u);
    const std::string text = pdfText(pdf);
    EXPECT_NE(text.find("avant"), std::string::npos);
    // This text was drawn after the refusals, so finding it shows that the page content was not
    // broken off.
    EXPECT_NE(text.find("après"), std::string::npos);
    EXPECT_TRUE(qpdfCheckIsClean(pdf));
}

TEST(PdfWriter, SettingsCarryOverToTheNextPageAndTheSameImageIsStoredOnce)
{
    PdfWriter writer(PaperSize::A5);
    writer.setFont(Font::HelveticaBold, 12);
    writer.setTextColor({200, 0, 0});
    writer.text("première page", 10, 20);
    EXPECT_TRUE(writer.image(kLogo, 10, 30, 20, 20));
    writer.addPage();
    // A PDF page starts with the default graphics state, so the writer has to write font and
    // colour again in the new page's content.
    writer.text("deuxième page", 10, 20);  // font and colour not set again
    EXPECT_TRUE(writer.image(kLogo, 10, 30, 20, 20));
    const std::string pdf = writer.bytes();
    // The space after /Page keeps the /Type /Pages node of the page tree out of the count.
    EXPECT_EQ(count(pdf, "/Type /Page "), 2u);
    EXPECT_EQ(count(pdf, "/Subtype /Image"), 2u);  // the picture and its soft mask, once
    EXPECT_TRUE(qpdfCheckIsClean(pdf));
    EXPECT_NE(pdfText(pdf, 2).find("deuxième page"), std::string::npos);
    EXPECT_EQ(pdfText(pdf, 2).find("première page"), std::string::npos);
}

TEST(PdfDocument, PagesOfSeveralWritersMakeOneDocumentWithEachPictureOnce)
{
    // Each card is drawn by its own writer, as the class's cards are; the
    // second prepares the logo anew, so only its samples say it is the same.
    std::vector<PdfPage> pages;
    unsigned char shade = 0;
    for (const char* name : {"Aina", "Bako", "Céline"}) {
        clearPreparedImages();
        // Gives 70, 140 and 210, which fit an unsigned char, so the three photos differ and cannot
        // be merged into one.
        shade += 70;
        PdfWriter card(PaperSize::A4);
        card.setFont(Font::Helvetica, 12);
        card.text(name, 10, 10);
        EXPECT_TRUE(card.image(kLogo, 150, 10, 25, 25));
        EXPECT_TRUE(card.image(imageDataUri("image/jpeg", makeJpeg(60, 80, {shade, 90, 90})), 150, 40, 24, 24));
        // The page is kept after its writer is gone at the end of this round, so it has to hold
        // what the document needs.
        pages.push_back(card.pages().front());
    }
    const std::string pdf = writePdfDocument(pages, {"Bulletins 6e A Trimestre 1", "Kerovane", std::nullopt});
    EXPECT_TRUE(qpdfCheckIsClean(pdf));
    // The line break ends the number, so 30 pages would not pass for 3.
    EXPECT_NE(pdfInfo(pdf).find("Pages: 3\n"), std::string::npos);
    // The logo and its mask once, a photo per page.
    EXPECT_EQ(count(pdf, "/Subtype /Image"), 2u + 3u);
    // The three pages share one font object. The space after the name keeps Helvetica-Bold and the
    // like from matching.
    EXPECT_EQ(count(pdf, "/BaseFont /Helvetica "), 1u);
    const char* names[] = {"Aina", "Bako", "Céline"};
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const std::string text = pdfText(pdf, page);
        // Each page is searched for all three names, so a name on the wrong page fails just as a
        // missing one does.
        for (int other = 1; other <= 3; ++other)
            EXPECT_EQ(text.find(names[other - 1]) != std::string::npos, other == page) << text;
    }
}

TEST(PdfDocument, NoPageIsRefused)
{
    EXPECT_THROW(writePdfDocument({}, {}), kerovane::Error);
}

TEST(PdfDocument, DatesAreWrittenInUtc)
{
    using namespace std::chrono;
    // The 999 milliseconds are dropped, not rounded: rounding up would carry the date into 2026.
    EXPECT_EQ(pdfDate(sys_days{year{2025} / 12 / 31} + hours{23} + minutes{59} + seconds{59} + milliseconds{999}),
              "D:20251231235959Z");
    // A bare day means midnight, and month and day are padded to two digits.
    EXPECT_EQ(pdfDate(sys_days{year{2026} / 3 / 4}), "D:20260304000000Z");
}

}  // namespace

/*
 * Builds bulletin PDFs from JSON data and checks the finished bytes: structure, fonts, text, page
 * size, metadata, data URI form and rendered pixels. One shared builder makes a card full of
 * French accents and punctuation with two images, and the tests read its bytes back through PDF
 * tools or decoders. The photo test instead builds a smaller card and samples colours from its
 * rendered page. The clock is shared state: the metadata test fixes it before building a card and
 * has to release it afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "bulletins/bulletin_document.h"
#include "common/base64.h"
#include "common/build_config.h"
#include "common/clock.h"
#include "images/data_uri.h"
#include "images/image_decode.h"
#include "pdf/pdf_writer.h"
#include "store/settings.h"
#include "support/image_samples.h"
#include "support/pdf_tools.h"

namespace {

using namespace kerovane::bulletins;
using namespace kerovane::pdf;
using namespace kerovane::images;
using kerovane::Json;
using kerovane::test::imageDataUri;
using kerovane::test::makeJpeg;
using kerovane::test::makePng;
using kerovane::test::pdfFonts;
using kerovane::test::pdfInfo;
using kerovane::test::pdfText;
using kerovane::test::qpdfCheckIsClean;

// Overlapping matches count, as the search resumes one byte after each hit: "aa" occurs twice in
// "aaa". The needle must not be empty, since an empty one matches at every position.
size_t count(const std::string& haystack, const std::string& needle)
{
    size_t n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1))
        ++n;
    return n;
}

// A card with every French text the page prints, a photo and a logo.
std::string frenchCard(const char* paper)
{
    Json settings = kerovane::store::defaultSettings();
    settings["paper_size"] = paper;
    settings["show_student_photo"] = true;
    // Parentheses and the backslash delimit and escape strings in PDF syntax, so the name shows
    // whether the writer escapes them. The motto adds guillemets, a curly apostrophe, a long dash
    // and œ, which lie outside ASCII.
    const Json school = {{"name", "École Sainte-Thérèse (annexe) \\ Nord"},
                         {"motto", "« Savoir, c’est pouvoir » — œuvre commune"},
                         {"logo", imageDataUri("image/png", makePng(40, 40, {20, 60, 160}, {.alpha = true}))}};
    const Json bulletin = {{"student",
                            {{"last_name", "Rasoanaivo"},
                             {"first_name", "Éloïse"},
                             {"matricule", "A-17"},
                             {"photo", imageDataUri("image/jpeg", makeJpeg(60, 80, {180, 150, 120}))}}},
                           {"period", "Trimestre 1"},
                           {"class", {{"name", "Seconde C"}, {"school_year", "2024-2025"}, {"cycle", "Lycée"}}},
                           {"rows", Json::array({{{"subject", "Français"},
                                                  {"coefficient", 3},
                                                  {"grade", 14.5},
                                                  {"weighted", 43.5},
                                                  {"observation", "Très bien"},
                                                  {"subjectRank", 2}}})},
                           {"term",
                            {{"conduct", "Bonne"},
                             {"absences", 0},
                             {"delays", 2},
                             {"general_appreciation", "Élève très sérieuse ; à encourager."}}},
                           {"totalCoef", 3},
                           {"totalWeighted", 43.5},
                           {"average", 14.5},
                           {"rank", 1},
                           {"classSize", 30}};
    // A single bulletin in the array gives a document of one page, which the page count check
    // relies on.
    return buildBulletinDocument(Json::array({bulletin}), school, settings, 12.1, 14.5).bytes();
}

// Checks the file from the outside: the syntax with qpdf, then the font list, then the text a
// reader would extract. The extraction also proves that the encoding maps the accented letters
// back correctly.
TEST(PdfOutput, IsAValidPdfWithTheThreeStandardFontsAndTheFrenchTexts)
{
    const std::string pdf = frenchCard("A4");
    ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
    EXPECT_GE(count(pdf, "/FlateDecode"), 1u);
    EXPECT_TRUE(qpdfCheckIsClean(pdf));

    std::vector<std::string> names;
    for (const auto& font : pdfFonts(pdf)) {
        names.push_back(font.name);
        EXPECT_EQ(font.encoding, "WinAnsi") << font.name;
        // The standard Helvetica faces are supplied by the PDF reader, so the file only names
        // them.
        EXPECT_FALSE(font.embedded) << font.name;
    }
    // The order in which fonts are listed does not matter, so the names are sorted before the
    // comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Helvetica", "Helvetica-Bold", "Helvetica-BoldOblique"}));

    const std::string text = pdfText(pdf);
    // Several entries are the printed form and not the input: the grade 14.5 becomes "14,50",
    // "Trimestre 1" becomes "TRIMESTRE I", and the school, cycle and subject names turn to
    // capitals.
    for (const char* expected :
         {"ÉCOLE SAINTE-THÉRÈSE (ANNEXE) \\ NORD", "« Savoir, c’est pouvoir » — œuvre commune", "Prénoms", "Éloïse",
          "Année Scolaire : 2024-2025", "LYCÉE", "FRANÇAIS", "Très bien", "14,50", "Appréciation générale",
          "Élève très sérieuse ; à encourager.", "Assiduité", "TRIMESTRE I", "AUCUN DUPLICATA NE SERA DELIVRE"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    }
}

TEST(PdfOutput, EveryPaperIsCleanWithItsMediaBoxAndTheCardsTitle)
{
    // Must come before the cards are built, as the creation date is taken from this clock: 9
    // February 2026 at 07:00 UTC becomes D:20260209070000Z.
    kerovane::setClockForTesting(std::chrono::sys_days{std::chrono::year{2026} / 2 / 9} + std::chrono::hours{7});
    // Sizes are in points, 72 to the inch: A4 is 210 / 25.4 * 72 = 595.28 wide and 297 / 25.4 * 72
    // = 841.89 high.
    const std::pair<const char*, const char*> cases[] = {{"A5", "Page size: 419.53 x 595.28 pts"},
                                                         {"A4", "Page size: 595.28 x 841.89 pts"},
                                                         {"A3", "Page size: 841.89 x 1190.55 pts"}};
    for (const auto& [paper, size] : cases) {
        SCOPED_TRACE(paper);
        const std::string pdf = frenchCard(paper);
        EXPECT_TRUE(qpdfCheckIsClean(pdf));
        const std::string info = pdfInfo(pdf);
        EXPECT_NE(info.find(size), std::string::npos) << info;
        // The line end is part of the search, so that 10 or more pages would not pass as 1.
        EXPECT_NE(info.find("Pages: 1\n"), std::string::npos) << info;
        EXPECT_NE(info.find("Title: Bulletin Rasoanaivo Éloïse Trimestre 1\n"), std::string::npos) << info;
        EXPECT_NE(info.find(std::string("Producer: Kerovane ") + kerovane::build::kVersion + "\n"), std::string::npos)
            << info;
        // Searched in the raw bytes, so this entry has to be written outside any compressed
        // stream.
        EXPECT_NE(pdf.find("/CreationDate (D:20260209070000Z)"), std::string::npos);
    }
    // Clears the fixed time for the tests that follow. The checks in the loop are non-fatal, so a
    // failing one cannot return early and skip this line.
    kerovane::setClockForTesting(std::nullopt);
}

TEST(PdfDataUri, HasTheBankFormAndDecodesBackToTheBytes)
{
    const std::string pdf = frenchCard("A5");
    const std::string uri = pdfDataUri(pdf);
    const std::string prefix = "data:application/pdf;filename=generated.pdf;base64,";
    // Fatal, because the decoding below skips the prefix by its length.
    ASSERT_EQ(uri.rfind(prefix, 0), 0u);
    EXPECT_EQ(uri.find_first_of("\r\n"), std::string::npos);
    // Decoded in two ways: directly after the prefix, and through the data URI parser, which must
    // step over the filename parameter and leave it out of the media type.
    EXPECT_EQ(kerovane::base64Decode(uri.substr(prefix.size())), pdf);
    const auto content = decodeDataUri(uri);
    ASSERT_TRUE(content.has_value());
    EXPECT_EQ(content->mediaType, "application/pdf");
    EXPECT_EQ(content->bytes, pdf);
}

// A phone stores a portrait lying on its side with EXIF orientation 6; the
// card prints it upright, cropped around its centre into its square (24 mm,
// 40 mm from the right edge and 42 mm from the top of an A4 page).
TEST(PdfOutput, APhonePhotoPrintsUprightInItsSquare)
{
    const Rgb red{220, 30, 30}, green{30, 200, 60}, blue{40, 60, 220}, yellow{240, 220, 40};
    // The order is top left, top right, bottom left, bottom right. After the turn, the bottom left
    // corner shows at the top left and the top left at the top right.
    const Rgb stored[4] = {red, green, blue, yellow};
    const std::string photo =
        kerovane::test::withExifOrientation(kerovane::test::makeQuadrantJpeg(400, 300, stored), 6);
    Json settings = kerovane::store::defaultSettings();
    settings["show_student_photo"] = true;
    const Json bulletin = {{"student", {{"last_name", "RABE"}, {"photo", imageDataUri("image/jpeg", photo)}}},
                           {"period", "Trimestre 1"},
                           {"class", {{"name", "6e A"}}},
                           {"rows", Json::array()}};
    // The empty school object leaves the card without a logo, so the photo is the only image
    // supplied.
    const std::string pdf = buildBulletinDocument(Json::array({bulletin}), Json::object(), settings, 12, 15).bytes();
    constexpr int kDpi = 100;
    const auto page = decodePng(kerovane::test::renderPage(pdf, 1, kDpi));
    ASSERT_TRUE(page.has_value());
    const double pixelsPerMm = kDpi / 25.4;
    // At 100 dots per inch a millimetre is about 3.94 pixels, so the square starts near x = 669, y
    // = 165 and is about 94 pixels wide.
    const double left = (210 - 40) * pixelsPerMm, top = 42 * pixelsPerMm, side = 24 * pixelsPerMm;
    // Turned a quarter clockwise: the stored left column shows as the top row.
    const struct {
        // Fractions of the square's side. A quarter and three quarters fall in the middle of each
        // colour field, far from the seams where colours blend.
        double x, y;
        Rgb expected;
    } quadrants[] = {{0.25, 0.25, blue}, {0.75, 0.25, red}, {0.25, 0.75, yellow}, {0.75, 0.75, green}};
    for (const auto& q : quadrants) {
        const auto x = static_cast<size_t>(left + q.x * side), y = static_cast<size_t>(top + q.y * side);
        // Pixels are stored row by row with the channels side by side, so the pixel number is
        // multiplied by the channel count. The first sample, at 0.25 and 0.25, is pixel x = 692, y
        // = 188.
        const size_t at = (y * static_cast<size_t>(page->width) + x) * static_cast<size_t>(page->channels);
        SCOPED_TRACE(std::to_string(q.x) + ", " + std::to_string(q.y));
        // The tolerance of 16 allows for JPEG loss and resampling, yet is far smaller than the
        // differences between the four colours.
        EXPECT_NEAR(page->pixels[at], q.expected.r, 16);
        EXPECT_NEAR(page->pixels[at + 1], q.expected.g, 16);
        EXPECT_NEAR(page->pixels[at + 2], q.expected.b, 16);
    }
}

}  // namespace

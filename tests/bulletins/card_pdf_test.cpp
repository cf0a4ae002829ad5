#include <gtest/gtest.h>

#include <regex>

#include "bulletins/bulletin_document.h"
#include "common/base64.h"
#include "images/data_uri.h"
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
using kerovane::test::runOnPdf;
using kerovane::test::toolAvailable;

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
    return buildBulletinDocument(Json::array({bulletin}), school, settings, 12.1, 14.5).bytes();
}

TEST(PdfOutput, IsAValidPdfWithTheThreeStandardFontsAndTheFrenchTexts)
{
    const std::string pdf = frenchCard("A4");
    ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
    EXPECT_GE(count(pdf, "/FlateDecode"), 1u);
    if (!toolAvailable("qpdf") || !toolAvailable("pdffonts") || !toolAvailable("pdftotext"))
        GTEST_SKIP() << "qpdf or poppler-utils missing";

    const auto check = runOnPdf("qpdf --check {}", pdf);
    EXPECT_EQ(check.exitCode, 0) << check.output;

    const auto fonts = runOnPdf("pdffonts {}", pdf);
    ASSERT_EQ(fonts.exitCode, 0) << fonts.output;
    std::vector<std::string> names;
    std::istringstream lines(fonts.output);
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name, type1, type2, encoding, embedded;
        fields >> name >> type1 >> type2 >> encoding >> embedded;
        names.push_back(name);
        EXPECT_EQ(encoding, "WinAnsi") << line;
        EXPECT_EQ(embedded, "no") << line;
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Helvetica", "Helvetica-Bold", "Helvetica-BoldOblique"}));

    const auto text = runOnPdf("pdftotext -enc UTF-8 {} -", pdf);
    ASSERT_EQ(text.exitCode, 0) << text.output;
    for (const char* expected :
         {"ÉCOLE SAINTE-THÉRÈSE (ANNEXE) \\ NORD", "« Savoir, c’est pouvoir » — œuvre commune", "Prénoms", "Éloïse",
          "Année Scolaire : 2024-2025", "LYCÉE", "FRANÇAIS", "Très bien", "14,50", "Appréciation générale",
          "Élève très sérieuse ; à encourager.", "Assiduité", "TRIMESTRE I", "AUCUN DUPLICATA NE SERA DELIVRE"}) {
        EXPECT_NE(text.output.find(expected), std::string::npos) << expected;
    }
}

TEST(PdfOutput, PagesHaveTheExactMediaBoxOfTheirPaper)
{
    if (!toolAvailable("pdfinfo"))
        GTEST_SKIP() << "poppler-utils missing";
    const std::pair<const char*, const char*> cases[] = {{"A5", "419.53 x 595.28 pts"},
                                                         {"A4", "595.28 x 841.89 pts"},
                                                         {"A3", "841.89 x 1190.55 pts"}};
    for (const auto& [paper, size] : cases) {
        SCOPED_TRACE(paper);
        const auto info = runOnPdf("pdfinfo {}", frenchCard(paper));
        EXPECT_NE(info.output.find(size), std::string::npos) << info.output;
    }
}

TEST(PdfWriter, BadImagesAreSkippedAndGoodOnesStillDraw)
{
    const std::string png = makePng(30, 30, {200, 10, 10});
    const std::string jpeg = makeJpeg(30, 30, {10, 200, 10});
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
        EXPECT_FALSE(writer.image(uri, 10, 20, 20, 20));
    }
    EXPECT_TRUE(writer.image(imageDataUri("image/png", png), 10, 50, 20, 20));
    EXPECT_TRUE(writer.image(imageDataUri("image/png", jpeg), 40, 50, 20, 20));  // mislabelled, sniffed
    EXPECT_TRUE(
        writer.image(imageDataUri("image/png", makePng(30, 30, {0, 0, 0}, {.bitDepth = 16, .interlaced = true})), 70,
                     50, 20, 20));
    writer.text("après", 10, 100);
    const std::string pdf = writer.bytes();
    EXPECT_EQ(count(pdf, "/Subtype /Image"), 3u);
    if (toolAvailable("pdftotext")) {
        const auto text = runOnPdf("pdftotext -enc UTF-8 {} -", pdf);
        EXPECT_NE(text.output.find("avant"), std::string::npos);
        EXPECT_NE(text.output.find("après"), std::string::npos);
    }
    if (toolAvailable("qpdf")) {
        EXPECT_EQ(runOnPdf("qpdf --check {}", pdf).exitCode, 0);
    }
}

TEST(PdfWriter, SettingsCarryOverToTheNextPageAndTheSameImageIsStoredOnce)
{
    const std::string logo = imageDataUri("image/png", makePng(30, 30, {1, 2, 3}, {.alpha = true}));
    PdfWriter writer(PaperSize::A5);
    writer.setFont(Font::HelveticaBold, 12);
    writer.setTextColor({200, 0, 0});
    writer.text("première page", 10, 20);
    EXPECT_TRUE(writer.image(logo, 10, 30, 20, 20));
    writer.addPage();
    writer.text("deuxième page", 10, 20);  // font and colour not set again
    EXPECT_TRUE(writer.image(logo, 10, 30, 20, 20));
    const std::string pdf = writer.bytes();
    EXPECT_EQ(count(pdf, "/Type /Page\n") + count(pdf, "/Type /Page\r") + count(pdf, "/Type /Page "), 2u);
    EXPECT_EQ(count(pdf, "/Subtype /Image"), 2u);  // the picture and its soft mask, once
    if (!toolAvailable("pdftotext"))
        GTEST_SKIP() << "poppler-utils missing";
    const auto second = runOnPdf("pdftotext -f 2 -l 2 -enc UTF-8 {} -", pdf);
    EXPECT_NE(second.output.find("deuxième page"), std::string::npos) << second.output;
}

TEST(PdfDataUri, HasTheBankFormAndDecodesBackToTheBytes)
{
    const std::string pdf = frenchCard("A5");
    const std::string uri = pdfDataUri(pdf);
    const std::string prefix = "data:application/pdf;filename=generated.pdf;base64,";
    ASSERT_EQ(uri.rfind(prefix, 0), 0u);
    EXPECT_EQ(uri.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(kerovane::base64Decode(uri.substr(prefix.size())), pdf);
    const auto content = decodeDataUri(uri);
    ASSERT_TRUE(content.has_value());
    EXPECT_EQ(content->mediaType, "application/pdf");
    EXPECT_EQ(content->bytes, pdf);
}

}  // namespace

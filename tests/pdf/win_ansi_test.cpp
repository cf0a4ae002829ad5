#include <gtest/gtest.h>
#include <hpdf.h>

#include "pdf/standard_fonts.h"
#include "pdf/win_ansi.h"

namespace {

using namespace kerovane::pdf;

TEST(WinAnsi, FrenchTextKeepsEveryCharacter)
{
    struct Case {
        const char* utf8;
        const char* expected;
    };
    const Case cases[] = {
        {"Élève", "\xC9l\xE8ve"},
        {"à ç ù ï ô", "\xE0 \xE7 \xF9 \xEF \xF4"},
        {"œuvre Œ", "\x9Cuvre \x8C"},
        {"« Très bien »", "\xAB Tr\xE8s bien \xBB"},
        {"L’école", "L\x92\xE9"
                    "cole"},
        {"N° 3 — 12 €", "N\xB0 3 \x97 12 \x80"},
        {"‘a’ “b” …", "\x91"
                      "a\x92 \x93"
                      "b\x94 \x85"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(toWinAnsi(c.utf8), c.expected);
    }
}

TEST(WinAnsi, CharactersOutsideTheEncodingPrintTheirNearestForm)
{
    struct Case {
        const char* name;
        const char* utf8;
        const char* expected;
    };
    const Case cases[] = {
        {"narrow no-break space", "12\u202F345",
         "12\xA0"
         "345"},
        {"figure space",
         "1\u2007"
         "2",
         "1\xA0"
         "2"},
        {"thin space", "a\u2009b", "a b"},
        {"hyphen and minus",
         "a\u2010b \u2212"
         "3 c\u2011d",
         "a-b -3 c-d"},
        {"horizontal bar", "\u2015", "\x97"},
        {"modifier apostrophe", "a\u02BC", "a\x92"},
        {"letters missing from the code page", "Ştefan Bălă Őz", "Stefan Bala Oz"},
        {"letters without decomposition", "Łódź Đ ı",
         "L\xF3"
         "dz D i"},
        {"ligature", "\uFB01n", "fin"},
        {"full-width letters", "\uFF21\uFF22", "AB"},
        {"decomposed accent is composed", "e\u0301t\u00E9", "\xE9t\xE9"},
        {"emoji", "Bravo \U0001F600!", "Bravo ?!"},
        {"emoji with variation selector", "\u2764\uFE0F", "?"},
        {"other scripts", "\u4E2D\u0416", "??"},
        {"zero-width and soft hyphen dropped", "a\u200Bb\u00ADc\uFEFF", "abc"},
        {"control characters dropped",
         "a\x01"
         "b\x7F"
         "c\r",
         "abc"},
        {"invalid UTF-8",
         "a\xFF"
         "b\xC3",
         "a?b?"},
        {"overlong encoding", "\xC0\xAF", "?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toWinAnsi(c.utf8), c.expected);
    }
}

TEST(StandardFonts, WidthsFollowTheStandardMetrics)
{
    EXPECT_NEAR(winAnsiWidthPt(Font::Helvetica, 10, "Hello"), 22.78, 1e-9);
    EXPECT_DOUBLE_EQ(textWidthMm(Font::Helvetica, 10, "é"), textWidthMm(Font::Helvetica, 10, "e"));
    EXPECT_DOUBLE_EQ(textWidthMm(Font::HelveticaBold, 9, "Prénoms :"),
                     textWidthMm(Font::HelveticaBoldOblique, 9, "Prénoms :"));
    EXPECT_GT(textWidthMm(Font::HelveticaBold, 10, "Moyenne"), textWidthMm(Font::Helvetica, 10, "Moyenne"));
}

TEST(StandardFonts, WidthsAgreeWithThePdfLibraryForEveryByte)
{
    HPDF_Doc doc = HPDF_New(nullptr, nullptr);
    ASSERT_NE(doc, nullptr);
    for (Font font : {Font::Helvetica, Font::HelveticaBold, Font::HelveticaBoldOblique}) {
        HPDF_Font pdfFont = HPDF_GetFont(doc, pdfFontName(font), "WinAnsiEncoding");
        ASSERT_NE(pdfFont, nullptr);
        for (int byte = 0x20; byte <= 0xFF; ++byte) {
            const auto c = static_cast<HPDF_BYTE>(byte);
            const double expected = HPDF_Font_TextWidth(pdfFont, &c, 1).width * 12.0 / 1000.0;
            SCOPED_TRACE(byte);
            EXPECT_DOUBLE_EQ(winAnsiWidthPt(font, 12, std::string(1, static_cast<char>(byte))), expected);
        }
    }
    HPDF_Free(doc);
}

}  // namespace

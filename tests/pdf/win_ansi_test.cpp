/*
 * Checks the two steps that printed text depends on: converting UTF-8 to single WinAnsi bytes, and
 * measuring those bytes with the Helvetica metrics. Conversion is tested with exact byte strings,
 * including replacements and dropped characters. Measuring is tested first on a few known widths,
 * then byte by byte against the AFM files of installed fonts, with a table of glyph names linking
 * each byte to its AFM entry. That last check needs the font files on the machine and fails
 * without them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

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
    // Some expected strings are split in two because a hex escape takes every hex digit that
    // follows it. In "\xE9" "cole" the split keeps the "c" from being read as part of the escape.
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
    // Three outcomes are told apart here. A character with a close equivalent becomes that
    // equivalent, an invisible one disappears, and the rest become "?". The heart with its
    // variation selector therefore gives one "?" and not two, and the overlong pair C0 AF also
    // gives a single "?". A letter followed by a combining accent must be composed first, or "e"
    // and U+0301 would not end up as the single byte E9.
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
    // Helvetica's widths in thousandths of the font size are H 722, e 556, l 222 and o 556, so
    // "Hello" adds up to 2278, which at 10 pt is 22.78 pt.
    EXPECT_NEAR(winAnsiWidthPt(Font::Helvetica, 10, "Hello"), 22.78, 1e-9);
    // An accented letter is as wide as its base letter. The equality also shows that textWidthMm
    // takes UTF-8 and does not count the two bytes of "é" separately.
    EXPECT_DOUBLE_EQ(textWidthMm(Font::Helvetica, 10, "é"), textWidthMm(Font::Helvetica, 10, "e"));
    // Slanting does not change the advance widths, so both bold faces must measure the same.
    EXPECT_DOUBLE_EQ(textWidthMm(Font::HelveticaBold, 9, "Prénoms :"),
                     textWidthMm(Font::HelveticaBoldOblique, 9, "Prénoms :"));
    EXPECT_GT(textWidthMm(Font::HelveticaBold, 10, "Moyenne"), textWidthMm(Font::Helvetica, 10, "Moyenne"));
}

// WinAnsiEncoding's glyph for every byte from 0x20, "" where the code page
// has none or toWinAnsi never yields the byte (DEL, the five unassigned
// bytes, the soft hyphen).
// Eight names a line, two lines for each row of the code page.
// clang-format off
constexpr const char* kWinAnsiGlyphs[224] = {
    "space", "exclam", "quotedbl", "numbersign", "dollar", "percent", "ampersand", "quotesingle",
    "parenleft", "parenright", "asterisk", "plus", "comma", "hyphen", "period", "slash",
    "zero", "one", "two", "three", "four", "five", "six", "seven",
    "eight", "nine", "colon", "semicolon", "less", "equal", "greater", "question",
    "at", "A", "B", "C", "D", "E", "F", "G",
    "H", "I", "J", "K", "L", "M", "N", "O",
    "P", "Q", "R", "S", "T", "U", "V", "W",
    "X", "Y", "Z", "bracketleft", "backslash", "bracketright", "asciicircum", "underscore",
    "grave", "a", "b", "c", "d", "e", "f", "g",
    "h", "i", "j", "k", "l", "m", "n", "o",
    "p", "q", "r", "s", "t", "u", "v", "w",
    "x", "y", "z", "braceleft", "bar", "braceright", "asciitilde", "",
    "Euro", "", "quotesinglbase", "florin", "quotedblbase", "ellipsis", "dagger", "daggerdbl",
    "circumflex", "perthousand", "Scaron", "guilsinglleft", "OE", "", "Zcaron", "",
    "", "quoteleft", "quoteright", "quotedblleft", "quotedblright", "bullet", "endash", "emdash",
    "tilde", "trademark", "scaron", "guilsinglright", "oe", "", "zcaron", "Ydieresis",
    "space", "exclamdown", "cent", "sterling", "currency", "yen", "brokenbar", "section",
    "dieresis", "copyright", "ordfeminine", "guillemotleft", "logicalnot", "", "registered", "macron",
    "degree", "plusminus", "twosuperior", "threesuperior", "acute", "mu", "paragraph", "periodcentered",
    "cedilla", "onesuperior", "ordmasculine", "guillemotright", "onequarter", "onehalf", "threequarters", "questiondown",
    "Agrave", "Aacute", "Acircumflex", "Atilde", "Adieresis", "Aring", "AE", "Ccedilla",
    "Egrave", "Eacute", "Ecircumflex", "Edieresis", "Igrave", "Iacute", "Icircumflex", "Idieresis",
    "Eth", "Ntilde", "Ograve", "Oacute", "Ocircumflex", "Otilde", "Odieresis", "multiply",
    "Oslash", "Ugrave", "Uacute", "Ucircumflex", "Udieresis", "Yacute", "Thorn", "germandbls",
    "agrave", "aacute", "acircumflex", "atilde", "adieresis", "aring", "ae", "ccedilla",
    "egrave", "eacute", "ecircumflex", "edieresis", "igrave", "iacute", "icircumflex", "idieresis",
    "eth", "ntilde", "ograve", "oacute", "ocircumflex", "otilde", "odieresis", "divide",
    "oslash", "ugrave", "uacute", "ucircumflex", "udieresis", "yacute", "thorn", "ydieresis",
};
// clang-format on

// Advance widths by glyph name from an AFM file ("C 32 ; WX 278 ; N space ; ...").
std::map<std::string, int> afmWidths(const std::string& path)
{
    std::map<std::string, int> widths;
    // A file that cannot be opened makes the first getline fail, so the map comes back empty. The
    // caller relies on this to report a missing font.
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string c, code, semicolon, wx, width, semicolon2, n, glyph;
        // Extraction splits at blanks, so a metrics line must yield eight fields, with the width
        // fifth and the glyph name eighth. Header lines and other sections fail either the
        // extraction or the comparison with "C", "WX" and "N" and are skipped. The checks come
        // before std::stoi, which would throw on a field that is not a number.
        if (fields >> c >> code >> semicolon >> wx >> width >> semicolon2 >> n >> glyph && c == "C" && wx == "WX" &&
            n == "N")
            widths[glyph] = std::stoi(width);
    }
    return widths;
}

// The URW fonts that readers substitute for the standard Helvetica carry its
// metrics; poppler uses them to lay out our text, so our measurements must
// agree with them for every byte we print.
TEST(StandardFonts, WidthsAgreeWithTheSubstitutedFontsForEveryByte)
{
    const std::pair<Font, const char*> fonts[] = {{Font::Helvetica, "NimbusSans-Regular"},
                                                  {Font::HelveticaBold, "NimbusSans-Bold"},
                                                  {Font::HelveticaBoldOblique, "NimbusSans-BoldItalic"}};
    for (const auto& [font, file] : fonts) {
        SCOPED_TRACE(file);
        const std::string path = std::string("/usr/share/fonts/type1/urw-base35/") + file + ".afm";
        const std::map<std::string, int> widths = afmWidths(path);
        // Stops the test at the first font without metrics, so that a missing package gives one
        // clear message instead of a failure at the first glyph.
        ASSERT_FALSE(widths.empty()) << path << " is missing: scripts/install-deps.sh installs fonts-urw-base35";
        // The counter is an int because an 8-bit type could not go past 0xFF to end the loop. The
        // table starts at 0x20, so the last index is 0xFF - 0x20 = 223.
        for (int byte = 0x20; byte <= 0xFF; ++byte) {
            const std::string glyph = kWinAnsiGlyphs[byte - 0x20];
            if (glyph.empty())
                continue;
            SCOPED_TRACE(glyph);
            // Asserted first because widths.at would throw on an unknown name and hide which glyph
            // was at fault.
            ASSERT_TRUE(widths.contains(glyph));
            // AFM widths are thousandths of the font size: the space, at 278, measures 278 * 12 /
            // 1000 = 3.336 pt.
            EXPECT_DOUBLE_EQ(winAnsiWidthPt(font, 12, std::string(1, static_cast<char>(byte))),
                             widths.at(glyph) * 12.0 / 1000.0);
        }
    }
}

}  // namespace

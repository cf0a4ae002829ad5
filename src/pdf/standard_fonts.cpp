/*
 * Answers how much room text takes in the three fonts without any font file at hand. Text in UTF-8
 * goes through toWinAnsi unless it is plain ASCII, each resulting byte picks a width from one of
 * two constant tables, and the sum is scaled by the size and turned into millimetres. The vertical
 * measures are fixed fractions of the size, the same for every font. Nothing here keeps state, so
 * calls need no order.
 */
#include "pdf/standard_fonts.h"

#include <cstdint>

#include "pdf/paper.h"
#include "pdf/win_ansi.h"

namespace kerovane::pdf {

namespace {

// Advance widths in thousandths of the font size for WinAnsi bytes 0x20 to
// 0xFF, from the standard Helvetica metrics (the oblique bold shares the bold
// widths). The five unassigned bytes never occur: toWinAnsi never yields them.
// clang-format off: sixteen widths a line, as the code page is laid out.
constexpr uint16_t kHelvetica[224] = {
    278,  278, 355, 556,  556, 889, 667, 191, 333, 333, 389, 584,  278, 333, 278,  278, 556,  556,  556, 556,  556,
    556,  556, 556, 556,  556, 278, 278, 584, 584, 584, 556, 1015, 667, 667, 722,  722, 667,  611,  778, 722,  278,
    500,  667, 556, 833,  722, 778, 667, 778, 722, 667, 611, 722,  667, 944, 667,  667, 611,  278,  278, 278,  469,
    556,  333, 556, 556,  500, 556, 556, 278, 556, 556, 222, 222,  500, 222, 833,  556, 556,  556,  556, 333,  500,
    278,  556, 500, 722,  500, 500, 500, 334, 260, 334, 584, 278,  556, 278, 222,  556, 333,  1000, 556, 556,  333,
    1000, 667, 333, 1000, 278, 611, 278, 278, 222, 222, 333, 333,  350, 556, 1000, 333, 1000, 500,  333, 944,  278,
    500,  667, 278, 333,  556, 556, 556, 556, 260, 556, 333, 737,  370, 556, 584,  278, 737,  333,  400, 584,  333,
    333,  333, 556, 537,  278, 333, 333, 365, 556, 834, 834, 834,  611, 667, 667,  667, 667,  667,  667, 1000, 722,
    667,  667, 667, 667,  278, 278, 278, 278, 722, 722, 778, 778,  778, 778, 778,  584, 778,  722,  722, 722,  722,
    667,  667, 611, 556,  556, 556, 556, 556, 556, 889, 500, 556,  556, 556, 556,  278, 278,  278,  278, 556,  556,
    556,  556, 556, 556,  556, 584, 611, 556, 556, 556, 556, 500,  556, 500,
};

// Indexed like the table above, by byte minus 0x20: "b" (0x62) is entry 66, 611 wide here against
// 556 in the regular font.
constexpr uint16_t kHelveticaBold[224] = {
    278,  333, 474, 556,  556, 889, 722, 238, 333, 333, 389, 584, 278, 333, 278,  278, 556,  556,  556, 556,  556,
    556,  556, 556, 556,  556, 333, 333, 584, 584, 584, 611, 975, 722, 722, 722,  722, 667,  611,  778, 722,  278,
    556,  722, 611, 833,  722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667,  667, 611,  333,  278, 333,  584,
    556,  333, 556, 611,  556, 611, 556, 333, 611, 611, 278, 278, 556, 278, 889,  611, 611,  611,  611, 389,  556,
    333,  611, 556, 778,  556, 556, 500, 389, 280, 389, 584, 278, 556, 278, 278,  556, 500,  1000, 556, 556,  333,
    1000, 667, 333, 1000, 278, 611, 278, 278, 278, 278, 500, 500, 350, 556, 1000, 333, 1000, 556,  333, 944,  278,
    500,  667, 278, 333,  556, 556, 556, 556, 280, 556, 333, 737, 370, 556, 584,  278, 737,  333,  400, 584,  333,
    333,  333, 611, 556,  278, 333, 333, 365, 556, 834, 834, 834, 611, 722, 722,  722, 722,  722,  722, 1000, 722,
    667,  667, 667, 667,  278, 278, 278, 278, 722, 722, 778, 778, 778, 778, 778,  584, 778,  722,  722, 722,  722,
    667,  667, 611, 556,  556, 556, 556, 556, 556, 889, 556, 556, 556, 556, 556,  278, 278,  278,  278, 611,  611,
    611,  611, 611, 611,  611, 584, 611, 611, 611, 611, 611, 556, 611, 556,
};
// clang-format on

}  // namespace

const char* pdfFontName(Font font)
{
    // Without a default label, a compiler that checks switches can point out an enumerator added
    // later.
    switch (font) {
    case Font::HelveticaBold:
        return "Helvetica-Bold";
    case Font::HelveticaBoldOblique:
        return "Helvetica-BoldOblique";
    case Font::Helvetica:
        break;
    }
    return "Helvetica";
}

double winAnsiWidthPt(Font font, double sizePt, std::string_view winAnsi)
{
    // Anything but plain Helvetica reads the bold table, so a new regular-width font needs its own
    // case here.
    const uint16_t* widths = font == Font::Helvetica ? kHelvetica : kHelveticaBold;
    long units = 0;
    for (char c : winAnsi) {
        // Where char is signed, a byte such as 0xE9 (é) would be negative and index before the
        // table.
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes have no entry and add no width; a line break or tab left in the text
        // counts for nothing.
        if (byte >= 0x20)
            units += widths[byte - 0x20];
    }
    // The sum stays an exact integer until here: "AC" in Helvetica is 667 + 722 = 1389 units, so
    // 13.89 pt at size 10.
    return static_cast<double>(units) * sizePt / 1000.0;
}

double textWidthMm(Font font, double sizePt, std::string_view utf8)
{
    // Most texts are plain ASCII and measure as they are.
    if (isPlainAscii(utf8))
        return pointsToMillimetres(winAnsiWidthPt(font, sizePt, utf8));
    // Measured after conversion, so substitutes count as they print: the ligature ﬁ becomes "f"
    // and "i", 278 + 222 = 500 units in Helvetica.
    return pointsToMillimetres(winAnsiWidthPt(font, sizePt, toWinAnsi(utf8)));
}

double ascentMm(double sizePt)
{
    // At size 10 this is 7.18 pt above the baseline, before conversion to millimetres.
    return pointsToMillimetres(0.718 * sizePt);
}

double descentMm(double sizePt)
{
    return pointsToMillimetres(0.207 * sizePt);
}

double accentedAscentMm(double sizePt)
{
    // At size 10 this is 9.36 pt, 2.18 pt more than ascentMm gives.
    return pointsToMillimetres(0.936 * sizePt);
}

double deepestDescentMm(double sizePt)
{
    return pointsToMillimetres(0.228 * sizePt);
}

}  // namespace kerovane::pdf

#pragma once

#include <string_view>

namespace kerovane::pdf {

// The three standard PDF fonts the pages use, never embedded.
enum class Font { Helvetica, HelveticaBold, HelveticaBoldOblique };

const char* pdfFontName(Font font);

// Width of WinAnsi bytes at a size, by the standard metrics without kerning.
double winAnsiWidthPt(Font font, double sizePt, std::string_view winAnsi);

// Width in millimetres of UTF-8 text once converted to WinAnsi.
double textWidthMm(Font font, double sizePt, std::string_view utf8);

// How far the letters of the three fonts reach above and below the baseline
// (the standard metrics' ascender, 718, and descender, 207), in millimetres.
double ascentMm(double sizePt);
double descentMm(double sizePt);
// The same for the tallest accented capital (É, 936 in the bold font) and
// the deepest mark below the line (Ç's cedilla, 228): what must stay inside
// a cell's rules.
double accentedAscentMm(double sizePt);
double deepestDescentMm(double sizePt);

}  // namespace kerovane::pdf

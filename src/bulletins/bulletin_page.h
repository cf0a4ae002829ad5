#pragma once

#include <string_view>

#include "common/json.h"
#include "pdf/canvas.h"

namespace kerovane::bulletins {

// Draws one Bulletin on the canvas's current page in the layout of the
// settings: the A4 layout in millimetres, scaled as a whole by the page
// scale u = page width ÷ 210. Nothing moves to make room; what falls off the
// page is lost. `settings` may be normalised or the interface's own copy;
// `bestAverage` and `classAverage` of 0 print empty cells.
void drawBulletinPage(pdf::Canvas& canvas, const Json& bulletin, const Json& school, const Json& settings,
                      double classAverage, double bestAverage);

// The steps of the page, each given the page scale u.

// A table cell's text: wrapped to the cell, at most four lines, centred in
// the cell both ways. Sets the font, not the colour.
void drawCellText(pdf::Canvas& canvas, double u, std::string_view text, double x, double y, double width, double height,
                  double size, bool bold);

// "Label :" followed by a dotted rule up to x + width, the value written on it.
void drawLabelledField(pdf::Canvas& canvas, double u, double x, double y, double width, std::string_view label,
                       std::string_view value);

// "Conduite :" and the three words, the stored conduct's word underlined
// (letter case ignored) with the stroke in force.
void drawConductLine(pdf::Canvas& canvas, double u, double x, double y, std::string_view conduct);

// The credit line centred at the foot of the page.
void drawPageFooter(pdf::Canvas& canvas, double u);

}  // namespace kerovane::bulletins

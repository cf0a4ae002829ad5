#pragma once

#include <optional>
#include <string_view>

#include "bulletins/fit_report.h"
#include "common/json.h"
#include "pdf/canvas.h"
#include "pdf/text_fit.h"

namespace kerovane::bulletins {

// Draws one Bulletin on the canvas's current page in the layout of the
// settings: the A4 layout in millimetres, scaled as a whole by the page
// scale u = page width ÷ 210. `settings` may be normalised or the
// interface's own copy; `bestAverage` and `classAverage` of 0 print empty
// cells.
//
// Nothing is hidden and nothing overprints while it can be helped: every
// subject gets a row, the rows get shorter when the blocks under the table
// would reach the signatures (tableLayout), and a text too large for its box
// is set smaller, down to 6 u pt, and only then cut with "…" (fitText). A
// card whose texts fit is drawn exactly in the fixed layout. `fitReport`,
// when given, receives what had to be adjusted.
void drawBulletinPage(pdf::Canvas& canvas, const Json& bulletin, const Json& school, const Json& settings,
                      double classAverage, double bestAverage, FitReport* fitReport = nullptr);

// The steps of the page, each given the page scale u.

// How many lines of a size (points) a table cell of a height (millimetres)
// holds, descenders included: at most four.
size_t cellLineCapacity(double height, double size);

// A table cell's text: wrapped to the cell, centred in it both ways, at the
// size given or smaller when it does not fit (cellLineCapacity). Sets the
// font, not the colour.
pdf::Fit drawCellText(pdf::Canvas& canvas, double u, std::string_view text, double x, double y, double width,
                      double height, double size, bool bold);

// Where a labelled field's value may run past its dots: up to `right`, and
// on further lines (at most `lines`), below the first one with their letters
// above `limit` (Grow::Down), or above it with theirs below `limit`
// (Grow::Up: the last line stays on the dots). Millimetres on the page.
struct FieldRoom {
    enum class Grow { Down, Up };
    double right = 0;
    Grow grow = Grow::Down;
    double limit = 0;
    size_t lines = 1;
};

// "Label :" followed by a dotted rule up to x + width, the value written on
// it, smaller when it does not fit. Without a room the value keeps to one
// line on the dots; with one it takes the room's whole width, then a second
// line, before it is set smaller.
pdf::Fit drawLabelledField(pdf::Canvas& canvas, double u, double x, double y, double width, std::string_view label,
                           std::string_view value, const std::optional<FieldRoom>& room = std::nullopt);

// "Conduite :" and the three words, the stored conduct's word underlined
// (letter case ignored) with the stroke in force.
void drawConductLine(pdf::Canvas& canvas, double u, double x, double y, std::string_view conduct);

// The credit line centred at the foot of the page.
void drawPageFooter(pdf::Canvas& canvas, double u);

}  // namespace kerovane::bulletins

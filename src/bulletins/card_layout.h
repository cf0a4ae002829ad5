#pragma once

#include <algorithm>
#include <cstddef>

#include "store/settings.h"

namespace kerovane::bulletins {

// Lengths of the card in u (the page scale: millimetres on A4).
inline constexpr double kTableTop = 90;  // the first subject row
inline constexpr double kRowHeight = 8.5;  // a subject row when there is room
// The blocks under the table end this far above the bottom edge at most:
// clear of the signatures' letters, whose baseline is 20 above it.
inline constexpr double kBlocksLimitFromBottom = 24;

// The appreciation frame's size, in millimetres.
double appreciationFrameWidth(const store::BulletinSettings& settings, double u, double pageWidth);
double appreciationFrameHeight(const store::BulletinSettings& settings, double u);

// The rows of the subject table. Every subject gets a row. The rows keep
// their height while the blocks under the table (duplicate notice, summary
// table, conduct, attendance, appreciation frame) end above the signatures;
// otherwise the blank rows after the subjects give way first: they get
// shorter, down to one line of the cell font, then as many go as must.
// Only then do the subjects' rows get shorter, down to the height of one
// line of the 7 u pt cell font (5 pt on A5). Only beyond that do the blocks
// come down onto the signatures.
struct TableLayout {
    long long rows = 0;  // subject rows, then blank rows
    long long subjectRows = 0;
    double rowHeight = kRowHeight;  // a subject's row, in u
    double blankRowHeight = kRowHeight;  // a blank row, in u
    bool overflows = false;  // even the shortest rows leave the blocks on the signatures

    double rowTop(long long row) const
    {
        const long long subjects = std::min(row, subjectRows);
        return kTableTop + static_cast<double>(subjects) * rowHeight +
               static_cast<double>(row - subjects) * blankRowHeight;
    }
    double heightOf(long long row) const { return row < subjectRows ? rowHeight : blankRowHeight; }
    // The bottom of the table, in millimetres.
    double end(double u) const { return rowTop(rows) * u; }
};

TableLayout tableLayout(const store::BulletinSettings& settings, size_t subjects, double u, double pageHeight);

// A cell's lines are centred with their first baseline 0.12 size (mm) below
// the centre's share: how far one line's accented capitals or its cedillas
// reach from the centre, whichever is further, in mm for a size in pt.
double cellLineHalfHeight(double size);

// The shortest subject row, in u: one line of the 7 u pt cell font, accents
// and cedillas inside the rules.
double minimumRowHeight();

}  // namespace kerovane::bulletins

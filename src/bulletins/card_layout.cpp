#include "bulletins/card_layout.h"

#include <algorithm>

#include "pdf/canvas.h"
#include "pdf/standard_fonts.h"

namespace kerovane::bulletins {

double appreciationFrameWidth(const store::BulletinSettings& settings, double u, double pageWidth)
{
    return std::min(settings.appreciationBoxWidth * u, pageWidth - 108 * u);
}

double appreciationFrameHeight(const store::BulletinSettings& settings, double u)
{
    return std::min(settings.appreciationBoxHeight * u, 54 * u);
}

double cellLineHalfHeight(double size)
{
    return std::max(pdf::accentedAscentMm(size) - 0.12 * size, 0.12 * size + pdf::deepestDescentMm(size));
}

double minimumRowHeight()
{
    // A hair more than the letters themselves, so that they never touch a
    // rule; a subject's name (7.8 u pt) is set smaller there.
    return 2 * cellLineHalfHeight(7) + 0.1;
}

TableLayout tableLayout(const store::BulletinSettings& settings, size_t subjects, double u, double pageHeight)
{
    TableLayout layout;
    layout.rows = std::max(settings.tableRows, static_cast<long long>(subjects));
    // From the table's bottom: the frame ends 27 below the summary table's
    // top, itself 31 below the table; the summary table may reach lower.
    const double frameBottom = 58 + appreciationFrameHeight(settings, 1);
    const double summaryBottom = 31 + static_cast<double>(settings.summaryRows.size()) * settings.summaryRowHeight;
    const double below = std::max(frameBottom, summaryBottom);
    const double room = pageHeight / u - kBlocksLimitFromBottom - kTableTop - below;
    const auto rows = static_cast<double>(layout.rows);
    layout.subjectRows = static_cast<long long>(subjects);
    if (rows * kRowHeight <= room)
        return layout;
    // Blank rows give way first: shorter, then fewer.
    const auto subjectRows = static_cast<double>(subjects);
    const double leftForBlanks = room - subjectRows * kRowHeight;
    if (leftForBlanks >= 0) {
        const auto blanks =
            std::min(layout.rows - layout.subjectRows, static_cast<long long>(leftForBlanks / minimumRowHeight()));
        layout.rows = layout.subjectRows + blanks;
        if (blanks > 0)
            layout.blankRowHeight = std::min(kRowHeight, leftForBlanks / static_cast<double>(blanks));
        return layout;
    }
    layout.rows = layout.subjectRows;
    layout.rowHeight = std::max(minimumRowHeight(), room / subjectRows);
    layout.blankRowHeight = layout.rowHeight;
    layout.overflows = subjectRows * minimumRowHeight() > room;
    return layout;
}

}  // namespace kerovane::bulletins

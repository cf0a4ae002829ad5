#include "bulletins/card_layout.h"

#include <algorithm>

#include "pdf/canvas.h"

namespace kerovane::bulletins {

double appreciationFrameWidth(const store::BulletinSettings& settings, double u, double pageWidth)
{
    return std::min(settings.appreciationBoxWidth * u, pageWidth - 108 * u);
}

double appreciationFrameHeight(const store::BulletinSettings& settings, double u)
{
    return std::min(settings.appreciationBoxHeight * u, 54 * u);
}

double minimumRowHeight()
{
    return pdf::Canvas::linePitch(7);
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
    if (rows * kRowHeight <= room)
        return layout;
    layout.rowHeight = std::max(minimumRowHeight(), room / rows);
    layout.overflows = rows * minimumRowHeight() > room;
    return layout;
}

}  // namespace kerovane::bulletins

/*
 * Fixes the page size in millimetres once, from the paper's media box.
 */
#include "pdf/measuring_canvas.h"

namespace kerovane::pdf {

MeasuringCanvas::MeasuringCanvas(PaperSize size)
    : m_width(pointsToMillimetres(mediaBox(size).widthPt)), m_height(pointsToMillimetres(mediaBox(size).heightPt))
{
}

}  // namespace kerovane::pdf

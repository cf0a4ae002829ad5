/*
 * Turns paper names into sizes, and sizes into portrait dimensions in points.
 */
#include "pdf/paper.h"

namespace kerovane::pdf {

PaperSize paperSizeFromText(std::string_view text)
{
    if (text == "a5" || text == "A5")
        return PaperSize::A5;
    if (text == "a3" || text == "A3")
        return PaperSize::A3;
    return PaperSize::A4;
}

MediaBox mediaBox(PaperSize size)
{
    switch (size) {
    case PaperSize::A5:
        return {419.53, 595.28};
    case PaperSize::A3:
        return {841.89, 1190.55};
    case PaperSize::A4:
        break;
    }
    // A4 breaks out to here: 210 mm / 25.4 * 72 = 595.28, and 297 mm gives 841.89.
    return {595.28, 841.89};
}

}  // namespace kerovane::pdf

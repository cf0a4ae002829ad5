#include "bulletins/bulletin_document.h"

#include <algorithm>
#include <limits>

#include "bulletins/bulletin_page.h"
#include "common/values.h"
#include "store/settings.h"

namespace kerovane::bulletins {

pdf::PaperSize bulletinPaperSize(const Json& settings)
{
    const Json* paper = member(settings, "paper_size");
    return pdf::paperSizeFromText(store::normalizePaperSize(paper != nullptr ? *paper : Json()));
}

void drawBulletinDocument(pdf::Canvas& canvas, const Json& bulletins, const Json& school, const Json& settings,
                          double classAverage, double bestAverage)
{
    if (!bulletins.is_array() || bulletins.empty())
        return;
    double best = bestAverage;
    if (best == 0) {
        best = -std::numeric_limits<double>::infinity();
        for (const Json& bulletin : bulletins)
            best = std::max(best, toNumber(member(bulletin, "average"), 0.0));
    }
    bool first = true;
    for (const Json& bulletin : bulletins) {
        if (!first)
            canvas.addPage();
        first = false;
        if (isEmptyValue(member(bulletin, "classSize"))) {
            Json counted = bulletin;
            counted["classSize"] = bulletins.size();
            drawBulletinPage(canvas, counted, school, settings, classAverage, best);
        } else {
            drawBulletinPage(canvas, bulletin, school, settings, classAverage, best);
        }
    }
}

pdf::PdfWriter buildBulletinDocument(const Json& bulletins, const Json& school, const Json& settings,
                                     double classAverage, double bestAverage)
{
    pdf::PdfWriter document(bulletinPaperSize(settings));
    drawBulletinDocument(document, bulletins, school, settings, classAverage, bestAverage);
    return document;
}

}  // namespace kerovane::bulletins

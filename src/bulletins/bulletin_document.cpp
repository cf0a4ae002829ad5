/*
 * Turns a list of computed Bulletins into PDF pages. buildBulletinDocument opens a writer on the
 * settings' paper, picks the document information from the number of Bulletins, then passes the
 * writer as the canvas to drawBulletinDocument. That function settles the figures that depend on
 * the whole list, the best average and a missing class size, before it hands each Bulletin to
 * drawBulletinPage.
 */
#include "bulletins/bulletin_document.h"

#include <algorithm>
#include <initializer_list>
#include <limits>

#include "bulletins/bulletin_page.h"
#include "bulletins/file_names.h"
#include "common/build_config.h"
#include "common/clock.h"
#include "common/values.h"
#include "store/settings.h"

namespace kerovane::bulletins {

pdf::PaperSize bulletinPaperSize(const Json& settings)
{
    const Json* paper = member(settings, "paper_size");
    return pdf::paperSizeFromText(store::normalizePaperSize(paper != nullptr ? *paper : Json()));
}

namespace {

// The words with one blank between those that are not empty.
std::string joinWords(std::initializer_list<std::string> words)
{
    std::string out;
    for (const std::string& word : words) {
        // Skipping empty words avoids doubled blanks: "Bulletin", "" and "Trimestre 1" give
        // "Bulletin Trimestre 1".
        if (word.empty())
            continue;
        if (!out.empty())
            out += ' ';
        out += word;
    }
    return out;
}

pdf::DocumentInfo documentInfo(std::string title)
{
    return {std::move(title), std::string(build::kProductName) + " " + build::kVersion, now()};
}

}  // namespace

pdf::DocumentInfo cardDocumentInfo(const Json& bulletin)
{
    return documentInfo(joinWords(
        {"Bulletin", studentDisplayName(memberOrNull(bulletin, "student")), textOrEmpty(member(bulletin, "period"))}));
}

pdf::DocumentInfo classDocumentInfo(const Json& className, const Json& period)
{
    return documentInfo(joinWords({"Bulletins", textOrEmpty(&className), textOrEmpty(&period)}));
}

void drawBulletinDocument(pdf::Canvas& canvas, const Json& bulletins, const Json& school, const Json& settings,
                          double classAverage, double bestAverage)
{
    if (!bulletins.is_array() || bulletins.empty())
        return;
    double best = bestAverage;
    if (best == 0) {
        // Starting below every number lets the list alone decide, even if all averages are
        // negative. A missing average counts as 0, so 12.5, 14 and a missing one give 14.
        best = -std::numeric_limits<double>::infinity();
        for (const Json& bulletin : bulletins)
            best = std::max(best, toNumber(member(bulletin, "average"), 0.0));
    }
    bool first = true;
    for (const Json& bulletin : bulletins) {
        // The canvas already has its first page, so three Bulletins add only two.
        if (!first)
            canvas.addPage();
        first = false;
        if (isEmptyValue(member(bulletin, "classSize"))) {
            // The list is const, so the count goes into a copy, made only for a Bulletin that
            // lacks it.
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
    if (bulletins.is_array() && bulletins.size() == 1) {
        document.setInfo(cardDocumentInfo(bulletins[0]));
    } else if (bulletins.is_array() && !bulletins.empty()) {
        // Class and period are read from the first Bulletin alone, so the title suits a list drawn
        // from one class and period.
        const Json& first = bulletins[0];
        document.setInfo(
            classDocumentInfo(memberOrNull(memberOrNull(first, "class"), "name"), memberOrNull(first, "period")));
    }
    drawBulletinDocument(document, bulletins, school, settings, classAverage, bestAverage);
    return document;
}

}  // namespace kerovane::bulletins

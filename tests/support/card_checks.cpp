/*
 * Checks the layout of a card from the steps recorded while drawing it. Text steps become boxes,
 * using the font's measures, and those boxes are compared with each other, with frames and
 * pictures, and with the page limits. Failures are reported through gtest expectations, so one run
 * can list several collisions. The remaining helpers pick out rectangles or lines of text for
 * tests that look at one part of a card.
 */
#include "support/card_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "pdf/standard_fonts.h"

namespace kerovane::test::card_checks {

using Kind = DrawStep::Kind;
using pdf::accentedAscentMm;
using pdf::ascentMm;
using pdf::deepestDescentMm;
using pdf::descentMm;
using pdf::PaintStyle;

// A text step's y is its baseline and y grows down the page, so the ascent is subtracted for the
// top and the descent added for the bottom.
Box textBox(const DrawStep& step)
{
    return {step.x, step.y - ascentMm(step.fontSize), step.x + step.width, step.y + descentMm(step.fontSize)};
}

Box glyphBox(const DrawStep& step)
{
    return {step.x, step.y - accentedAscentMm(step.fontSize), step.x + step.width,
            step.y + deepestDescentMm(step.fontSize)};
}

// Boxes must share more than the slack on both axes. With a.right and b.left both at 50, 50 < 50 -
// 1e-6 is false, so touching edges do not count.
bool overlap(const Box& a, const Box& b)
{
    return a.left < b.right - kCardSlack && b.left < a.right - kCardSlack && a.top < b.bottom - kCardSlack &&
           b.top < a.bottom - kCardSlack;
}

// Here the slack widens the rectangle, so a box lying exactly on a rule still passes.
bool inside(const Box& inner, const DrawStep& rect)
{
    return inner.left >= rect.x - kCardSlack && inner.right <= rect.x + rect.width + kCardSlack &&
           inner.top >= rect.y - kCardSlack && inner.bottom <= rect.y + rect.height + kCardSlack;
}

std::string describe(const DrawStep& step)
{
    return "\"" + step.text + "\" at " + std::to_string(step.x) + ", " + std::to_string(step.y);
}

void expectNothingOverprints(const RecordingCanvas& canvas)
{
    // Scale against a page 210 wide: u is 1 there and about 0.705 on a page 148 wide, so the
    // limits below shrink with the card.
    const double u = canvas.pageWidth() / 210;
    const auto texts = canvas.ofKind(Kind::Text);
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_FALSE(overlap(textBox(texts[i]), textBox(texts[j])))
                << describe(texts[i]) << " overprints " << describe(texts[j]);

    for (const DrawStep& text : texts) {
        const Box box = textBox(text);
        const double middleX = (box.left + box.right) / 2;
        const double middleY = text.y;
        for (const DrawStep& rect : canvas.ofKind(Kind::Rect)) {
            // A text belongs to a frame when the middle of its baseline is strictly within it.
            // Going by the middle still catches a text that sticks out at the sides. Plain fills
            // draw no rules and are skipped.
            const bool framed = rect.style != PaintStyle::Fill && middleX > rect.x && middleX < rect.x + rect.width &&
                                middleY > rect.y && middleY < rect.y + rect.height;
            if (framed) {
                // Uses the taller glyph box, since an accent or cedilla could cross a rule that
                // the ordinary text box clears.
                EXPECT_TRUE(inside(glyphBox(text), rect)) << describe(text) << " crosses its box's rules";
            }
        }
        for (const DrawStep& image : canvas.ofKind(Kind::Image))
            EXPECT_FALSE(overlap(box, {image.x, image.y, image.x + image.width, image.y + image.height}))
                << describe(text) << " runs under a picture";
        EXPECT_GE(box.left, 4 * u - kCardSlack) << describe(text);
        EXPECT_LE(box.right, canvas.pageWidth() - 4 * u + kCardSlack) << describe(text);
        EXPECT_LE(box.bottom, canvas.pageHeight() - 4 * u + kCardSlack) << describe(text);
    }

    // The signatures' baseline is 20u above the page's bottom edge; subtracting their ascent gives
    // the top of their letters. On a 210 by 297 page the baseline is at 277.
    const double signaturesTop = canvas.pageHeight() - 20 * u - ascentMm(8.5 * u);
    for (const DrawStep& step : canvas.steps()) {
        if (step.kind == Kind::Rect && step.style == PaintStyle::Fill)
            continue;  // the paper
        // Texts on or below that baseline are the signatures and footer themselves, so they are
        // exempt. Other kinds of step are checked wherever they lie.
        const bool belowTable = step.kind != Kind::Text || step.y < canvas.pageHeight() - 20 * u - kCardSlack;
        if (belowTable) {
            // The larger of the two ordinates is the lower end, even if the height is negative.
            // Text adds its descent because y is only its baseline.
            EXPECT_LE(std::max(step.y, step.y + step.height) + (step.kind == Kind::Text ? descentMm(step.fontSize) : 0),
                      signaturesTop + kCardSlack)
                << (step.kind == Kind::Text ? describe(step) : "a rule") << " reaches the signatures";
        }
    }
}

std::vector<DrawStep> strokedRectsAt(const RecordingCanvas& canvas, double x)
{
    std::vector<DrawStep> out;
    // Matches x within the slack, as it may have been computed another way. Rectangles with any
    // fill are left out.
    for (const auto& step : canvas.ofKind(Kind::Rect))
        if (step.style == PaintStyle::Stroke && std::abs(step.x - x) < kCardSlack)
            out.push_back(step);
    return out;
}

std::vector<DrawStep> valueLines(const RecordingCanvas& canvas, double left, double right, double top, double bottom)
{
    std::vector<DrawStep> lines;
    // The limits are strict, and x is the text's left edge, so a line starting exactly on a limit
    // is not taken.
    for (const DrawStep& step : canvas.ofKind(Kind::Text))
        if (step.x > left && step.x < right && step.y > top && step.y < bottom && !step.text.ends_with(" :"))
            lines.push_back(step);
    return lines;
}

std::string joined(const std::vector<DrawStep>& lines)
{
    std::string out;
    for (const DrawStep& line : lines) {
        // Adds a blank only once there is text before it, so no lines give an empty string and the
        // result has no leading separator.
        if (!out.empty())
            out += ' ';
        out += line.text;
    }
    return out;
}

}  // namespace kerovane::test::card_checks

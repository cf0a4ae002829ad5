/*
 * Stands in for a real canvas by turning each drawing call into a record appended to one list. A
 * record begins as a snapshot of the current page and drawing state, to which the call adds its
 * own geometry and content. The query methods filter that list and return copies in drawing order.
 */
#include "support/recording_canvas.h"

#include <gtest/gtest.h>

#include "images/data_uri.h"
#include "images/image_decode.h"

namespace kerovane::test {

using namespace kerovane::pdf;

RecordingCanvas::RecordingCanvas(PaperSize size)
    : m_width(pointsToMillimetres(mediaBox(size).widthPt)), m_height(pointsToMillimetres(mediaBox(size).heightPt))
{
}

// The state is copied at the time of the call, so a later change of font or colour leaves earlier
// steps as they were.
DrawStep RecordingCanvas::base(DrawStep::Kind kind) const
{
    DrawStep step;
    step.kind = kind;
    step.page = m_page;
    step.font = font();
    step.fontSize = fontSize();
    step.fill = fillColor();
    step.stroke = strokeColor();
    step.textColor = textColor();
    step.lineWidth = lineWidth();
    return step;
}

void RecordingCanvas::rect(double x, double y, double width, double height, PaintStyle style)
{
    DrawStep step = base(DrawStep::Kind::Rect);
    step.x = x;
    step.y = y;
    step.width = width;
    step.height = height;
    step.style = style;
    m_steps.push_back(step);
}

void RecordingCanvas::line(double x1, double y1, double x2, double y2)
{
    DrawStep step = base(DrawStep::Kind::Line);
    step.x = x1;
    step.y = y1;
    // The differences keep their sign: a line from x = 50 to x = 20 has width -30.
    step.width = x2 - x1;
    step.height = y2 - y1;
    m_steps.push_back(step);
}

bool RecordingCanvas::placeImage(std::string_view dataUri, double x, double y, double width, double height,
                                 ImageFit fit)
{
    DrawStep step = base(DrawStep::Kind::Image);
    step.fit = fit;
    step.x = x;
    step.y = y;
    step.width = width;
    step.height = height;
    const auto content = images::decodeDataUri(dataUri);
    // A URI that does not parse stops the test here, before any decoding is tried.
    step.placed = content && images::decodeImage(content->bytes, content->mediaType, 16, 16).has_value();
    // Recorded even when the image was refused, so a test can see the attempt with `placed` false.
    m_steps.push_back(step);
    return step.placed;
}

void RecordingCanvas::showLine(std::string_view line, double x, double y)
{
    DrawStep step = base(DrawStep::Kind::Text);
    step.x = x;
    step.y = y;
    step.width = textWidth(line);
    step.text = std::string(line);
    m_steps.push_back(step);
}

std::vector<DrawStep> RecordingCanvas::ofKind(DrawStep::Kind kind) const
{
    std::vector<DrawStep> out;
    for (const auto& step : m_steps) {
        if (step.kind == kind)
            out.push_back(step);
    }
    return out;
}

std::vector<DrawStep> RecordingCanvas::texts(std::string_view text) const
{
    std::vector<DrawStep> out;
    for (const auto& step : m_steps) {
        if (step.kind == DrawStep::Kind::Text && step.text == text)
            out.push_back(step);
    }
    return out;
}

DrawStep RecordingCanvas::onlyText(std::string_view text) const
{
    const auto found = texts(text);
    // A non-fatal check: the test goes on with a default step when nothing matched, or with the
    // first of several.
    EXPECT_EQ(found.size(), 1u) << "text \"" << text << "\"";
    return found.empty() ? DrawStep{} : found.front();
}

}  // namespace kerovane::test

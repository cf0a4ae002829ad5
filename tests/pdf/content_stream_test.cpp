/*
 * Compares the exact PDF operators ContentStream writes for rectangles, text and lines, then
 * inflates what flateCompress returns. Drawing calls take millimetres from the top of the page,
 * while the expected strings are in points from the bottom. Because the stream remembers colour,
 * font and line width between calls, the order of the calls decides which operators appear.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include "archive/flate.h"
#include "pdf/content_stream.h"
#include "pdf/paper.h"

namespace {

using namespace kerovane::pdf;

// Millimetres that land on the given points.
double mm(double points)
{
    return pointsToMillimetres(points);
}

TEST(ContentStream, WritesShortNumbersFlippedToPdfSpace)
{
    ContentStream content(800);
    // The y written is that of the lower edge: 800 - 20 - 0 = 780 here, and 800 - 800 - 2 = -2 for
    // the next one. A height of 0.0004 points rounds to 0, and 51 / 255 gives 0.2.
    content.rect(mm(10), mm(20), mm(1.5), mm(0.0004), PaintStyle::Fill, {255, 0, 51}, {}, 0);
    content.rect(mm(-2.25), mm(800), mm(100), mm(2), PaintStyle::Stroke, {}, {0, 0, 0}, mm(0.5));
    EXPECT_EQ(content.finish(), "1 0 0.2 rg\n"
                                "10 780 1.5 0 re f\n"
                                "0 0 0 RG\n0.5 w\n"
                                "-2.25 -2 100 2 re S\n");
}

TEST(ContentStream, KeepsStateAndGroupsTextAndLines)
{
    ContentStream content(100);
    content.text("F1", 10, "a(b)\\c", mm(5), mm(50), {0, 0, 0});
    content.text("F1", 10, "d", mm(5), mm(60), {0, 0, 0});
    // The first two lines share colour and width, so one S strokes both. White needs a path of its
    // own, but the width is not repeated.
    content.line(0, 0, mm(10), 0, {0, 0, 0}, mm(1));
    content.line(0, mm(1), mm(10), mm(1), {0, 0, 0}, mm(1));
    content.line(0, mm(2), mm(10), mm(2), {255, 255, 255}, mm(1));
    EXPECT_EQ(content.finish(),
              "BT\n0 0 0 rg\n/F1 10 Tf\n1 0 0 1 5 50 Tm (a\\(b\\)\\\\c) Tj\n1 0 0 1 5 40 Tm (d) Tj\nET\n"
              "0 0 0 RG\n1 w\n0 100 m 10 100 l\n0 99 m 10 99 l\nS\n"
              "1 1 1 RG\n0 98 m 10 98 l\nS\n");
    // After a reset the colour and font must be written again, though they are the same as before;
    // the page height of 100 stays.
    content.reset();
    content.text("F1", 10, "e", 0, 0, {0, 0, 0});
    EXPECT_EQ(content.finish(), "BT\n0 0 0 rg\n/F1 10 Tf\n1 0 0 1 0 100 Tm (e) Tj\nET\n");
}

std::string inflate(const std::string& compressed, size_t size)
{
    std::string out(size, '\0');
    // uncompress reads this as the room available and overwrites it with the number of bytes
    // produced.
    uLongf length = static_cast<uLongf>(size);
    const int status =
        uncompress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(compressed.data()),
                   static_cast<uLong>(compressed.size()));
    EXPECT_EQ(status, Z_OK);
    out.resize(length);
    return out;
}

TEST(Flate, EachCallIsACompleteStreamDespiteTheReusedCompressor)
{
    const std::string first(5000, 'a');
    std::string second;
    for (int i = 0; i < 3000; ++i)
        second += static_cast<char>(i * 31 % 251);
    // The three streams are made in a row before any is inflated, so state left over from one call
    // would spoil the next.
    const std::string a = kerovane::archive::flateCompress(first);
    const std::string b = kerovane::archive::flateCompress(second);
    const std::string c = kerovane::archive::flateCompress("");
    EXPECT_LT(a.size(), first.size() / 10);
    EXPECT_EQ(inflate(a, first.size()), first);
    EXPECT_EQ(inflate(b, second.size()), second);
    // One byte of room is offered, and the empty stream must use none of it.
    EXPECT_EQ(inflate(c, 1), "");
}

}  // namespace

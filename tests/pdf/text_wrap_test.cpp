/*
 * Checks the text layout in layers: cutting text into paragraphs and words, wrapping those words
 * under a limit, and drawing the wrapped lines on a recording canvas. The wrapping cases measure
 * with a made-up width function, so their expected lines can be counted by hand. The canvas case
 * uses real font widths and compares positions instead.
 */
#include <gtest/gtest.h>

#include "pdf/paper.h"
#include "pdf/text_wrap.h"
#include "support/recording_canvas.h"

namespace {

using namespace kerovane::pdf;
using kerovane::test::DrawStep;
using kerovane::test::RecordingCanvas;

// Every character and blank is 1 wide, except W which is 10.
double unitWidth(std::string_view text)
{
    double width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // UTF-8 continuation bytes have the form 10xxxxxx and add nothing, so the two bytes of "é"
        // count as one character of width 1.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            width += text[i] == 'W' ? 10 : 1;
    }
    return width;
}

TEST(ParagraphWords, CutsParagraphsAtLineBreaksAndWordsAtEveryBlank)
{
    const struct {
        const char* name;
        const char* text;
        std::vector<std::vector<std::string_view>> expected;
    } cases[] = {
        {"empty text", "", {{""}}},
        {"two blanks make an empty word", "a  b", {{"a", "", "b"}}},
        {"blanks at the ends", " a ", {{"", "a", ""}}},
        {"paragraphs at LF and CR LF", "ab\ncd\r\ne f", {{"ab"}, {"cd"}, {"e", "f"}}},
        {"a lone CR stays in its word", "a\rb", {{"a\rb"}}},
        {"a final LF opens an empty paragraph", "a\n", {{"a"}, {""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(paragraphWords(c.text), c.expected);
    }
}

// The first piece of a cut word stops one unit short of the limit, while the following pieces may
// fill it: with limit 4, "abcdefghij" gives "abc" (3), "defg" (4) and "hij" (3). When a preceding
// word leaves no room, as "abcd" does under limit 5, the long word starts on a fresh line and its
// first piece takes the full 5.
TEST(WrapText, FollowsTheGreedyRuleWithCutsInsideLongWords)
{
    struct Case {
        const char* name;
        const char* text;
        double limit;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"empty text", "", 10, {""}},
        {"fits exactly", "ab cd", 5, {"ab cd"}},
        {"greedy fill", "abc def ghi", 7, {"abc def", "ghi"}},
        {"one word a line", "abc def ghi", 6, {"abc", "def", "ghi"}},
        {"paragraphs at LF and CR LF", "ab\ncd\r\nef", 10, {"ab", "cd", "ef"}},
        {"empty paragraph kept", "ab\n\ncd", 10, {"ab", "", "cd"}},
        {"two blanks make an empty word", "a  b", 10, {"a  b"}},
        {"blanks count at a break", "abc  d", 4, {"abc ", "d"}},
        {"long word alone", "abcdefghij", 4, {"abc", "defg", "hij"}},
        {"long word after text takes the room left", "ab cdefghij", 5, {"ab c", "defgh", "ij"}},
        {"last piece takes following words", "abcdefg hi", 6, {"abcde", "fg hi"}},
        {"no room left starts a new line", "abcd efghij", 5, {"abcd", "efghi", "j"}},
        {"cuts between characters, not bytes", "ééééé", 3, {"éé", "ééé"}},
        {"character wider than the limit", "aW", 5, {"a", "W"}},
        {"wide character alone", "W", 5, {"W"}},
    };
    const MeasureText measure = unitWidth;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wrapText(c.text, c.limit, measure), c.expected);
    }
}

TEST(CanvasText, WrapsWithTheFontAndDrawsLinesAtTheirPitch)
{
    RecordingCanvas canvas(PaperSize::A4);
    canvas.setFont(Font::Helvetica, 10);
    const double blank = canvas.textWidth(" ");
    const double word = canvas.textWidth("mot");
    // Room for exactly two words.
    canvas.text("mot mot mot\nfin", 20, 50, TextAlign::Left, 2 * word + blank + 0.01);
    // Without a width the text breaks only at its LF. The tab comes out as eight blanks, and x =
    // 105 must be the middle of each line, whatever its own width.
    canvas.text("a\tb\nc", 105, 80, TextAlign::Center);
    const auto lines = canvas.ofKind(DrawStep::Kind::Text);
    // An assertion rather than an expectation, because the checks below index up to lines[4].
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].text, "mot mot");
    EXPECT_EQ(lines[1].text, "mot");
    EXPECT_EQ(lines[2].text, "fin");
    EXPECT_EQ(lines[3].text, "a        b");
    EXPECT_NEAR(lines[3].x + lines[3].width / 2, 105, 1e-9);
    EXPECT_NEAR(lines[4].x + lines[4].width / 2, 105, 1e-9);
    // Line height is 1.15 times the 10 pt size, turned from points into millimetres: 11.5 * 25.4 /
    // 72 is about 4.06.
    const double pitch = 1.15 * 10 * 25.4 / 72;
    EXPECT_NEAR(lines[1].y - lines[0].y, pitch, 1e-9);
    EXPECT_NEAR(lines[2].y - lines[0].y, 2 * pitch, 1e-9);
}

}  // namespace

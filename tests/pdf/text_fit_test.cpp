/*
 * Fits text into boxes with fitText and checks the size chosen, the lines and what had to be left
 * out, then tests hyphenation and picture preparation. The size goes down in steps until the lines
 * fit the capacity or the floor is reached; there, long words are broken and text still too long
 * is cut with an ellipsis. Most cases replace real font widths by characters, which makes a line's
 * width its character count times the size. A final fitting case uses Helvetica and compares the
 * lines with those of wrapText.
 */
#include "pdf/text_fit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/hyphenation.h"
#include "pdf/prepared_image.h"
#include "pdf/text_wrap.h"
#include "support/image_samples.h"

namespace {

using namespace kerovane::pdf;

// One millimetre per character at 1 pt: lengths are easy to tell by eye.
double characters(std::string_view text)
{
    double n = 0;
    // In UTF-8 the bytes after the first of a character have the form 10xxxxxx and are skipped, so
    // "é" (two bytes) and "…" (three) count as one each.
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

TEST(FitText, TakesTheLargestSizeThatHoldsTheTextWholeThenCutsAtTheFloor)
{
    struct Case {
        const char* name;
        std::string text;
        double width;
        size_t capacity;
        Fit fit;
        double size;
        std::vector<std::string> lines;
    };
    // For the shrunk case, 8 characters at size 7 take 56, over 50, while at 6 they take 48. For
    // the cut case, 20 / 5 leaves 4 characters a line, so "aa bb" is too long, and "bb…" ends the
    // second and last line.
    const Case cases[] = {
        {"fits at its size", "aa bb cc", 80, 1, Fit::AsAsked, 10, {"aa bb cc"}},
        {"fits on two lines at its size", "aa bb cc", 50, 2, Fit::AsAsked, 10, {"aa bb", "cc"}},
        {"one line only: smaller", "aa bb cc", 50, 1, Fit::Shrunk, 6, {"aa bb cc"}},
        {"a long word without letters split between characters at the floor",
         "123456789012",
         30,
         3,
         Fit::AtFloor,
         5,
         {"12345-", "67890-", "12"}},
        {"too long even at the floor", "aa bb cc dd ee ff", 20, 2, Fit::Cut, 5, {"aa", "bb…"}},
        {"a typed line break is kept", "aa\nbb", 80, 2, Fit::AsAsked, 10, {"aa", "bb"}},
        {"empty", "", 10, 1, Fit::AsAsked, 10, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FitRequest request;
        request.size = 10;
        request.floor = 5;
        request.step = 1;
        request.width = c.width;
        // Capacity is asked for by size, since smaller text may allow more lines; here it stays
        // fixed, so the size changes only the width.
        request.capacity = [&c](double) { return c.capacity; };
        const FittedText fitted = fitText(c.text, request, characters);
        EXPECT_EQ(fitted.fit, c.fit);
        EXPECT_DOUBLE_EQ(fitted.size, c.size);
        EXPECT_EQ(fitted.lines, c.lines);
        for (const std::string& line : fitted.lines)
            EXPECT_LE(characters(line) * fitted.size, c.width) << line;
    }
}

// The text fitted at 5 pt, which is also the floor: width / 5 characters a
// line.
FittedText fitAtFive(const std::string& text, double width, size_t capacity)
{
    // Starting at the floor leaves no room to shrink, so text that does not fit must be broken or
    // cut straight away.
    FitRequest request;
    request.size = 5;
    request.floor = 5;
    request.step = 1;
    request.width = width;
    request.capacity = [capacity](double) { return capacity; };
    return fitText(text, request, characters);
}

// A cut text ends with "…" after a whole word: never inside a word, never
// after a full stop or a lone letter; the characters left out are counted.
TEST(FitText, ACutEndsAfterAWholeWordAndCountsWhatIsLeftOut)
{
    struct Case {
        const char* name;
        std::string text;
        double width;  // at the floor of 5: width / 5 characters a line
        std::vector<std::string> lines;
        size_t unprinted;
    };
    // In the first case 9 characters fit: "aaa bbbbb" fills them and the ellipsis would be a
    // tenth, so the line falls back to "aaa…". The 9 left out are 5 + 2 + 2 letters, without
    // spaces. A dropped full stop does count: 14 letters and the stop make 15.
    const Case cases[] = {
        {"the last word would not fit with the ellipsis", "aaa bbbbb cc dd", 45, {"aaa…"}, 9},
        {"a full stop before the cut", "Bien. Travail sérieux", 40, {"Bien…"}, 15},
        {"a lone letter before the cut", "Progrès à confirmer", 55, {"Progrès…"}, 10},
        {"one word too long keeps what fits", "1234567890123456 qr", 30, {"12345-", "67890…"}, 8},
        {"the first piece of a broken word goes with its line",
         "Travail anticonstitutionnellement",
         40,
         {
             "Travail…",
         },
         25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected lines also set the capacity, so adding a line to a case gives the text more
        // room.
        const FittedText fitted = fitAtFive(c.text, c.width, c.lines.size());
        EXPECT_EQ(fitted.fit, Fit::Cut);
        EXPECT_EQ(fitted.lines, c.lines);
        EXPECT_EQ(fitted.unprinted, c.unprinted);
    }
}

TEST(FrenchHyphenation, BreaksLettersBetweenSyllablesWhateverTheirCase)
{
    struct Case {
        std::string word;
        std::vector<std::string> pieces;  // the word cut at every point
    };
    // No piece is a lone letter: "Édu" keeps its first syllable attached and "ami" is not cut.
    // Brackets and commas stay with the letters beside them, and a hyphen already in the word is
    // not listed as a point.
    const Case cases[] = {
        {"anticonstitutionnellement", {"an", "ti", "cons", "ti", "tu", "tion", "nel", "le", "ment"}},
        {"ANTICONSTITUTIONNELLEMENT", {"AN", "TI", "CONS", "TI", "TU", "TION", "NEL", "LE", "MENT"}},
        {"Éducation", {"Édu", "ca", "tion"}},
        {"mathématiques", {"ma", "thé", "ma", "tiques"}},
        {"physique-chimie", {"phy", "sique-chi", "mie"}},
        {"(andrianambinintsoa),", {"(an", "dria", "nam", "bi", "nint", "soa),"}},
        {"2024-2025", {"2024-2025"}},
        {"ami", {"ami"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        std::vector<std::string> pieces;
        size_t from = 0;
        // The points are byte offsets in ascending order: "Édu" ends at 4, because "É" takes two
        // bytes.
        for (const size_t point : frenchHyphenationPoints(c.word)) {
            pieces.push_back(c.word.substr(from, point - from));
            from = point;
        }
        // The rest after the last point, or the whole word when there is none.
        pieces.push_back(c.word.substr(from));
        EXPECT_EQ(pieces, c.pieces);
    }
}

TEST(FitText, AWordTooLongForALineBreaksAtItsHyphensFirstThenBySyllables)
{
    struct Case {
        const char* name;
        std::string text;
        double width;  // at the floor of 5: width / 5 characters a line
        std::vector<std::string> lines;
    };
    // At 13 characters "Jean-Baptiste-" is one too long, so it breaks after "Jean-". At 7,
    // "CONSTI-" just fits with its added hyphen, while "ANTI" and "CONS" together would need 9.
    const Case cases[] = {
        {"at its own hyphens", "Jean-Baptiste-Rakotomalala", 65, {"Jean-", "Baptiste-", "Rakotomalala"}},
        {"by French syllables", "ANTICONSTITUTIONNELLEMENT", 35, {"ANTI-", "CONSTI-", "TUTION-", "NELLE-", "MENT"}},
        {"an accented word", "Électroencéphalographie", 50, {"Électroen-", "céphalo-", "graphie"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Eight lines are more than any case needs, so nothing is cut and only the breaking is
        // tested.
        const FittedText fitted = fitAtFive(c.text, c.width, 8);
        EXPECT_EQ(fitted.lines, c.lines);
        for (const std::string& line : fitted.lines)
            EXPECT_LE(characters(line) * fitted.size, c.width) << line;
    }
}

TEST(FitText, WhileEveryWordFitsTheLinesAreThoseOfWrapText)
{
    const std::string text = "Travail régulier et sérieux, participation orale remarquable, des progrès nets.";
    FitRequest request;
    request.font = Font::Helvetica;
    request.size = 7;
    request.floor = 4;
    request.step = 0.1;
    request.width = 40;
    request.capacity = [](double) { return size_t{2}; };
    const FittedText fitted = fitText(text, request);
    ASSERT_NE(fitted.fit, Fit::Cut);
    // The text must really have shrunk; otherwise the comparison would cover only the starting
    // size.
    ASSERT_LT(fitted.size, 7);
    // wrapText measures with the size that fitText settled on, as line breaks depend on it.
    EXPECT_EQ(fitted.lines, wrapText(text, 40, [&](std::string_view piece) {
                  return textWidthMm(Font::Helvetica, fitted.size, piece);
              }));
    // No word is cut: the lines hold the words of the text, in order.
    std::string joined;
    // Joining with single spaces restores the text exactly, because it holds no double spaces or
    // line breaks and no hyphen was added.
    for (const std::string& line : fitted.lines)
        joined += (joined.empty() ? "" : " ") + line;
    EXPECT_EQ(joined, text);
}

TEST(PreparedImage, APhotoCoversItsBoxWhileALogoKeepsItsWholePicture)
{
    const std::string portrait =
        kerovane::test::imageDataUri("image/png", kerovane::test::makePng(10, 20, {120, 90, 60}));
    clearPreparedImages();
    // Smaller than the box: neither is enlarged, so what is kept shows.
    const auto covered = prepareImage(portrait, 40, 40, ImageFit::Cover);
    const auto whole = prepareImage(portrait, 40, 40, ImageFit::Stretch);
    // Both results are dereferenced below, so a failed preparation has to stop the test here.
    ASSERT_TRUE(covered && whole);
    // The box is square, so Cover keeps a square of the 10 × 20 picture, 10 × 10, and Stretch
    // keeps all 20 rows.
    EXPECT_EQ(covered->width, 10);
    EXPECT_EQ(covered->height, 10);
    EXPECT_EQ(whole->width, 10);
    EXPECT_EQ(whole->height, 20);
}

}  // namespace

/*
 * Checks hexColorToRgb against a table of well-formed, short, overlong and non-hexadecimal texts,
 * none of which may fail.
 */
#include <gtest/gtest.h>

#include "pdf/color.h"

namespace {

using namespace kerovane::pdf;

TEST(HexColorToRgb, ReadsSixAndThreeDigitColours)
{
    struct Case {
        const char* text;
        Rgb expected;
    };
    // Three digits are doubled (a is aa, 170). Other lengths read as one number up to the first
    // non-digit, keeping the low 24 bits.
    const Case cases[] = {
        {"#FFF36D", {255, 243, 109}}, {"#abc", {170, 187, 204}},   {"", {0, 0, 0}},
        {"#444444", {68, 68, 68}},    {"ffffff", {255, 255, 255}}, {"#12", {0, 0, 0x12}},
        {"#12zz56", {0, 0, 0x12}},    {"red", {0, 0, 0}},          {"#1234567", {0x23, 0x45, 0x67}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hexColorToRgb(c.text), c.expected);
    }
}

}  // namespace

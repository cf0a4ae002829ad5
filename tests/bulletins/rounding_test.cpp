#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "bulletins/rounding.h"

using kerovane::Json;
using namespace kerovane::bulletins;

namespace {

TEST(Rounding, ExactHalvesGoAwayFromZeroAndTheHeldValueDecides)
{
    const struct {
        double value;
        int decimals;
        const char* expected;
    } cases[] = {
        {12.125, 2, "12.13"},
        {12.375, 2, "12.38"},
        {12.625, 2, "12.63"},
        {12.875, 2, "12.88"},
        {2.675, 2, "2.67"},  // held just below the half
        {1.005, 2, "1.00"},  // held just below the half
        {1.015, 2, "1.01"},  // held just below
        {1.025, 2, "1.02"},  // held just below
        {0.125, 2, "0.13"},
        {-12.125, 2, "-12.13"},
        {12.5, 0, "13"},
        {13.5, 0, "14"},
        {-0.5, 0, "-1"},
        {9.9975, 2, "10.00"},
        {99.995, 2, "100.00"},
        {12.344, 2, "12.34"},
        {12.341, 2, "12.34"},
        {40.0 / 3, 2, "13.33"},
        {0, 2, "0.00"},
        {-0.001, 2, "0.00"},
        {340, 0, "340"},
        {1e15 + 0.5, 0, "1000000000000001"},
        {0.000000000000000000000000000001, 2, "0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " / " + std::to_string(c.decimals));
        EXPECT_EQ(fixedDecimalText(c.value, c.decimals), c.expected);
    }
    EXPECT_EQ(roundDecimals(12.125, 2), 12.13);
    EXPECT_EQ(roundDecimals(9.9975, 2), 10.0);
    EXPECT_EQ(roundDecimals(2.675, 2), 2.67);
}

TEST(FormatNumber, WritesFixedDecimalsWithAComma)
{
    const struct {
        Json value;
        int decimals;
        const char* expected;
    } cases[] = {
        {12.125, 2, "12,13"}, {12.5, 0, "13"},     {nullptr, 2, "0,00"},
        {"", 2, "0,00"},      {"mot", 2, ""},      {12.35, 2, "12,35"},
        {340, 0, "340"},      {"14.5", 1, "14,5"}, {1234567.891, 2, "1234567,89"},
        {"1,5", 2, ""},       {true, 2, "1,00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(formatNumber(c.value, c.decimals), c.expected);
    }
    EXPECT_EQ(formatNumber(Json(7)), "7,00");
}

// The window's toolkit adopts the user's locale at start-up; a French one
// writes and reads numbers with a comma in the C library. The test fails
// rather than skips without such a locale: scripts/install-deps.sh generates
// fr_FR.UTF-8, so a machine set up as the README says always has one, and a
// skip would let this test never run anywhere unnoticed.
TEST(Rounding, DoesNotDependOnTheProcessNumericLocale)
{
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    bool commaLocale = false;
    for (const char* name : {"fr_FR.UTF-8", "fr_FR.utf8", "fr_FR", "de_DE.UTF-8", "de_DE.utf8"}) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr && std::string(std::localeconv()->decimal_point) == ",") {
            commaLocale = true;
            break;
        }
    }
    if (!commaLocale) {
        std::setlocale(LC_NUMERIC, saved.c_str());
        FAIL() << "no locale with a decimal comma is installed: run scripts/install-deps.sh (it generates "
                  "fr_FR.UTF-8)";
    }
    const std::string text = fixedDecimalText(12.125, 2);
    const std::string whole = fixedDecimalText(0.5, 0);
    const double rounded = roundDecimals(12.125, 2);
    const std::string shown = formatNumber(Json(2.675));
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(text, "12.13");
    EXPECT_EQ(whole, "1");
    EXPECT_EQ(rounded, 12.13);
    EXPECT_EQ(shown, "2,67");
}

}  // namespace

/*
 * Pins down the small conversion rules between JSON values, numbers and text. toNumber and
 * leadingInteger take a pointer, where null means an absent value, as opposed to a JSON null.
 * Other tests cover what counts as empty, how numbers are written, Unicode trimming and case
 * mapping, and what a user may type as a number. They are mostly tables of inputs whose case name
 * or value is traced on failure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "common/text.h"
#include "common/values.h"

using kerovane::Json;

namespace {

struct NumberCase {
    const char* name;
    std::optional<Json> value;  // nullopt: absent
    std::optional<double> expected;
};

TEST(ToNumber, ConvertsLikeTheSharedRule)
{
    // No sample converts to -7, so getting it back can only mean the fallback was used.
    const double fallback = -7;
    // The no-break space case is split into two literals because a hex escape takes as many hex
    // digits as follow: "\xA03" would be read as one escape.
    const NumberCase cases[] = {
        {"finite number", Json(12.5), 12.5},
        {"absent gives fallback", std::nullopt, fallback},
        {"null is zero", Json(nullptr), 0},
        {"false is zero", Json(false), 0},
        {"true is one", Json(true), 1},
        {"empty text is zero", Json(""), 0},
        {"blank text is zero", Json("   "), 0},
        {"trimmed decimal", Json("  14.25 "), 14.25},
        {"no-break spaces trimmed",
         Json("\xC2\xA0"
              "3\xC2\xA0"),
         3},
        {"signed", Json("-3"), -3},
        {"plus sign", Json("+2"), 2},
        {"leading point", Json(".5"), 0.5},
        {"trailing point", Json("5."), 5},
        {"exponent", Json("1e2"), 100},
        {"decimal comma gives fallback", Json("1,5"), fallback},
        {"word gives fallback", Json("abc"), fallback},
        {"two points give fallback", Json("1.2.3"), fallback},
        {"bare sign gives fallback", Json("-"), fallback},
        {"hex gives fallback", Json("0x10"), fallback},
        {"overflow gives fallback", Json("1e400"), fallback},
        {"list gives fallback", Json::array({1}), fallback},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Absence becomes a null pointer, while Json(nullptr) is passed as a real value and
        // converts to 0.
        const Json* value = c.value ? &*c.value : nullptr;
        EXPECT_EQ(kerovane::toNumber(value, std::optional<double>(fallback)), c.expected);
    }
    // Without a fallback, an absent value gives no number at all.
    EXPECT_EQ(kerovane::toNumber(nullptr, std::optional<double>()), std::nullopt);
}

TEST(LeadingInteger, ReadsTheDigitsAtTheStart)
{
    // Numbers are read through their written form, which cuts rather than rounds: 3.9 gives 3 and
    // -0.5 gives 0. White space may precede the sign but not separate it from the digits, so "- 3"
    // gives nothing.
    const struct {
        Json value;
        std::optional<long long> expected;
    } cases[] = {
        {"12abc", 12},      {Json(3.9), 3},
        {Json(12.7), 12},   {"  -4x", -4},
        {"+8", 8},          {"mot", std::nullopt},
        {"", std::nullopt}, {Json(nullptr), std::nullopt},
        {"2.8", 2},         {"- 3", std::nullopt},
        {Json(-0.5), 0},    {Json(1e21), 1},  // written 1e+21, as the shortest form has it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(kerovane::leadingInteger(&c.value), c.expected);
    }
    EXPECT_EQ(kerovane::leadingInteger(nullptr), std::nullopt);
}

TEST(EmptyValue, CoversAbsentNullEmptyTextZeroAndFalse)
{
    for (const Json& empty : {Json(nullptr), Json(""), Json(0), Json(0.0), Json(false)})
        EXPECT_TRUE(kerovane::isEmptyValue(empty)) << empty.dump();
    EXPECT_TRUE(kerovane::isEmptyValue(nullptr));
    // Emptiness is not the same as converting to zero: blank text counts as filled here although
    // toNumber reads it as 0. Empty lists and objects count as filled too.
    for (const Json& full : {Json(" "), Json(1), Json(true), Json::array(), Json::object(), Json("0")})
        EXPECT_FALSE(kerovane::isEmptyValue(full)) << full.dump();
}

TEST(ShortestNumberText, WritesTheShortestRoundTripForm)
{
    EXPECT_EQ(kerovane::shortestNumberText(18.0), "18");
    EXPECT_EQ(kerovane::shortestNumberText(18.5), "18.5");
    EXPECT_EQ(kerovane::shortestNumberText(0.1), "0.1");
    // The sign of negative zero is dropped.
    EXPECT_EQ(kerovane::shortestNumberText(-0.0), "0");
    EXPECT_EQ(kerovane::shortestNumberText(12.7), "12.7");
    EXPECT_EQ(kerovane::shortestNumberText(1.0 / 3), "0.3333333333333333");
    // A whole double must come out without a decimal part; Json(18.0) would dump as "18.0".
    EXPECT_EQ(kerovane::numberJson(18.0).dump(), "18");
    EXPECT_EQ(kerovane::numberJson(18.5).dump(), "18.5");
}

TEST(Text, TrimsUnicodeWhiteSpaceOnly)
{
    EXPECT_EQ(kerovane::trimWhiteSpace("  2026-2027\t\n"), "2026-2027");
    // The bytes are a no-break space and a narrow no-break space in front, and an ideographic
    // space behind.
    EXPECT_EQ(kerovane::trimWhiteSpace("\xC2\xA0\xE2\x80\xAF"
                                       "École\xE3\x80\x80"),
              "École");
    EXPECT_EQ(kerovane::trimWhiteSpace("a b"), "a b");
    EXPECT_EQ(kerovane::trimWhiteSpace(" \xC2\xA0 "), "");
    EXPECT_EQ(kerovane::trimWhiteSpace("é"), "é");
}

TEST(Text, LowerCasesByUnicodeDefaultMapping)
{
    EXPECT_EQ(kerovane::lowerCase("ÉCOLE Ça ŒUVRE"), "école ça œuvre");
    EXPECT_EQ(kerovane::lowerCase("VORTANPESKY"), "vortanpesky");
    EXPECT_EQ(kerovane::upperCase("a3"), "A3");
}

}  // namespace

namespace {

// The result has three outcomes: normalised text, an empty string when nothing was typed, and
// nullopt when the input is refused. Exponents are refused here although toNumber accepts them.
TEST(TypedNumberText, ReadsADecimalCommaOrPointAndRefusesTheRest)
{
    struct Case {
        const char* typed;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"1,5", "1.5"},
        {"1.5", "1.5"},
        {" 12,5 ", "12.5"},
        {"12,", "12"},
        {"abc", std::nullopt},
        {"1,2,3", std::nullopt},
        {"", ""},
        {"   ", ""},
        {"-3,25", "-3.25"},
        {"+7", "7"},
        {"1 250,5", "1250.5"},
        {"1\u00a0250", "1250"},
        {",5", "0.5"},
        {"1.5e3", std::nullopt},
        {"12 abc", std::nullopt},
        {"-", std::nullopt},
        {",", std::nullopt},
        {"15", "15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(kerovane::typedNumberText(c.typed), c.expected);
    }
}

}  // namespace

#include "common/decimal_rounding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace kerovane {

namespace {

// The decimal digits of |value| with `precision` decimals, correctly rounded
// from the exact binary value. std::to_chars rather than printf/strtod: the
// window's toolkit adopts the user's locale, and a French LC_NUMERIC makes
// printf write "12,12" and strtod stop at the point.
std::string printed(double magnitude, int precision)
{
    // The largest double has 309 integer digits; precision stays below 1101.
    char buffer[1536];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, precision);
    return std::string(buffer, result.ec == std::errc() ? result.ptr : buffer);
}

// Whether the digits after the kept ones say "round up", deciding a tie
// (exactly 5 followed by zeros) away from zero.
bool roundsUp(double magnitude, int decimals)
{
    // 25 more digits show the exact value's relation to the half for every
    // double except those within 1e-25 of it; only those pay for the full
    // expansion (a double's exact decimal form has at most 1074 decimals).
    std::string tail = printed(magnitude, decimals + 25);
    tail = tail.substr(tail.size() - 25);
    const bool nearHalf = tail.find_first_not_of('0', 1) == std::string::npos && (tail[0] == '5' || tail[0] == '4');
    const bool nearHalfFromBelow = tail[0] == '4' && tail.find_first_not_of('9', 1) == std::string::npos;
    if (nearHalf || nearHalfFromBelow) {
        std::string exact = printed(magnitude, 1100);
        const size_t point = exact.find('.');
        exact = exact.substr(point + 1 + static_cast<size_t>(decimals));
        return exact[0] >= '5';
    }
    return tail[0] >= '5';
}

}  // namespace

std::string fixedDecimalText(double value, int decimals)
{
    decimals = std::clamp(decimals, 0, 100);
    if (!std::isfinite(value))
        return {};
    const double magnitude = std::fabs(value);
    // Truncate to the kept digits: print with more and cut, since printf
    // would round.
    std::string digits = printed(magnitude, decimals + 25);
    digits.resize(digits.size() - 25);
    if (decimals == 0 && !digits.empty() && digits.back() == '.')
        digits.pop_back();
    if (roundsUp(magnitude, decimals)) {
        // Add one unit in the last kept place, carrying through the digits.
        int i = static_cast<int>(digits.size()) - 1;
        for (; i >= 0; --i) {
            if (digits[static_cast<size_t>(i)] == '.')
                continue;
            if (digits[static_cast<size_t>(i)] == '9') {
                digits[static_cast<size_t>(i)] = '0';
            } else {
                ++digits[static_cast<size_t>(i)];
                break;
            }
        }
        if (i < 0)
            digits.insert(digits.begin(), '1');
    }
    const bool zero = digits.find_first_not_of("0.") == std::string::npos;
    if (std::signbit(value) && !zero)
        digits.insert(digits.begin(), '-');
    return digits;
}

double roundDecimals(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    const std::string text = fixedDecimalText(value, decimals);
    double result = 0;
    std::from_chars(text.data(), text.data() + text.size(), result);
    return result;
}

}  // namespace kerovane

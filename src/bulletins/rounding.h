#pragma once

#include <string>

#include "common/json.h"

namespace kerovane::bulletins {

// The value with exactly `decimals` decimals, as text with a decimal point:
// the decimal nearest to the exact value the double holds, an exact half
// going away from zero (12.125 -> "12.13", 2.675 -> "2.67" because the
// double is just below the half). printf alone would round exact halves to
// even. A result that rounds to zero carries no minus sign.
std::string fixedDecimalText(double value, int decimals);

// The double nearest to that rounded decimal (12.125 -> 12.13).
double roundDecimals(double value, int decimals);

// The value read as a number (null and empty text read as 0), written with
// exactly `decimals` decimals and a decimal comma, no thousands separator:
// 12,35; 340; 0,00. A value that gives no finite number gives empty text.
std::string formatNumber(const Json& value, int decimals = 2);
std::string formatNumber(double value, int decimals = 2);

}  // namespace kerovane::bulletins

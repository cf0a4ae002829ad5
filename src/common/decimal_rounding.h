#pragma once

#include <string>

namespace kerovane {

// The value with exactly `decimals` decimals, as text with a decimal point:
// the decimal nearest to the exact value the double holds, an exact half
// going away from zero (12.125 -> "12.13", 2.675 -> "2.67" because the
// double is just below the half). printf alone would round exact halves to
// even. A result that rounds to zero carries no minus sign.
std::string fixedDecimalText(double value, int decimals);

// The double nearest to that rounded decimal (12.125 -> 12.13).
double roundDecimals(double value, int decimals);

}  // namespace kerovane

#pragma once

#include <string>

#include "common/decimal_rounding.h"
#include "common/json.h"

namespace kerovane::bulletins {

// Grades round as every stored decimal does (common/decimal_rounding.h).
using kerovane::fixedDecimalText;
using kerovane::roundDecimals;

// The value read as a number (null and empty text read as 0), written with
// exactly `decimals` decimals and a decimal comma, no thousands separator:
// 12,35; 340; 0,00. A value that gives no finite number gives empty text.
std::string formatNumber(const Json& value, int decimals = 2);
std::string formatNumber(double value, int decimals = 2);

}  // namespace kerovane::bulletins

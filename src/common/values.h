#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/json.h"

namespace kerovane {

// The member `key` of an object, or nullptr when it is absent (or `object` is
// not an object). Absent and null are different for several conversions.
const Json* member(const Json& object, std::string_view key);

// The member `key`, or a null value when it is absent.
const Json& memberOrNull(const Json& object, std::string_view key);

// Absent (nullptr), null, empty text, the number 0 or false.
bool isEmptyValue(const Json* value);
inline bool isEmptyValue(const Json& value)
{
    return isEmptyValue(&value);
}

// A finite number is itself; absent gives the fallback; null and false give 0,
// true 1; text is trimmed, empty text gives 0, a decimal number its value,
// anything else the fallback. A non-finite result gives the fallback.
std::optional<double> toNumber(const Json* value, std::optional<double> fallback);
double toNumber(const Json* value, double fallback);

// The optional sign and digits at the start of the value's decimal text,
// leading white space skipped ("12abc" -> 12, 3.9 -> 3, "mot" -> none).
std::optional<long long> leadingInteger(const Json* value);

// The shortest decimal text that reads back as the same double: 18, 18.5,
// 0.1, never "18.0".
std::string shortestNumberText(double value);

// A whole double becomes a JSON integer so that it prints as 18, not 18.0.
Json numberJson(double value);

// The value written as text: strings as they are, numbers in their shortest
// form, booleans as true/false, an empty value as empty text otherwise
// (0 and false are empty values and so give empty text).
std::string textOrEmpty(const Json* value);

// `value` when it is not an empty value, else `fallback` ("X or D").
Json valueOr(const Json* value, const Json& fallback);

// A number as a French user types it: blanks (no-break spaces included)
// ignored anywhere, an optional sign, digits with one decimal comma or point
// (a trailing one is allowed while typing: "12," is 12). Gives the number
// written with a point in its shortest form ("1,5" -> "1.5", " 12,5 " ->
// "12.5"), empty text for blanks only, and none for anything else ("abc",
// "1,2,3", "1.5e3").
std::optional<std::string> typedNumberText(std::string_view typed);

}  // namespace kerovane

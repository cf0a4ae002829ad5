/*
 * Reads loosely typed JSON values and turns them into numbers or text. A missing key travels as a
 * null pointer from member into the other readers, which accept one, so a lookup and its
 * conversion can be chained without a test between them. Emptiness is decided in isEmptyValue
 * alone, so textOrEmpty and valueOr agree on it. Typed input is normalised by going to a number
 * through toNumber and back through shortestNumberText.
 */
#include "common/values.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "common/text.h"

namespace kerovane {

// The pointer leads into `object`: it ends with it and may dangle once `object` gains or loses a
// key.
const Json* member(const Json& object, std::string_view key)
{
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

const Json& memberOrNull(const Json& object, std::string_view key)
{
    // Static, so the returned reference stays valid after the call.
    static const Json kNull;
    const Json* value = member(object, key);
    return value ? *value : kNull;
}

// Zero, false, null and "" count as empty; the string "0" does not, nor does an array or object,
// even one without elements.
bool isEmptyValue(const Json* value)
{
    if (value == nullptr || value->is_null() || value->is_discarded())
        return true;
    if (value->is_string())
        return value->get_ref<const std::string&>().empty();
    if (value->is_boolean())
        return !value->get<bool>();
    if (value->is_number())
        return value->get<double>() == 0.0;
    return false;
}

namespace {

// Optional sign, digits with at most one point (at least one digit), and an
// optional exponent: the whole text must be that.
std::optional<double> parseDecimal(std::string_view text)
{
    size_t i = 0;
    const size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && text[i] >= '0' && text[i] <= '9') {
            ++i;
            ++digits;
        }
    }
    // "5." and ".5" pass, "." alone does not.
    if (digits == 0)
        return std::nullopt;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-'))
            ++j;
        size_t expDigits = 0;
        while (j < n && text[j] >= '0' && text[j] <= '9') {
            ++j;
            ++expDigits;
        }
        // An exponent letter needs digits: "1e" and "1e+" are refused whole instead of being read
        // as 1.
        if (expDigits == 0)
            return std::nullopt;
        i = j;
    }
    if (i != n)
        return std::nullopt;
    // from_chars does not take a leading '+'.
    std::string_view body = text;
    bool negative = false;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    std::string normalized(body);
    if (!normalized.empty() && normalized.front() == '.')
        normalized.insert(normalized.begin(), '0');
    double result = 0;
    auto [ptr, ec] = std::from_chars(normalized.data(), normalized.data() + normalized.size(), result);
    // "1e400" becomes infinity, which toNumber then replaces with its fallback.
    if (ec == std::errc::result_out_of_range)
        result = std::numeric_limits<double>::infinity();
    else if (ec != std::errc() || ptr != normalized.data() + normalized.size())
        return std::nullopt;
    return negative ? -result : result;
}

}  // namespace

// JSON null and blank text count as 0, whereas a null pointer, an array, an object or text that is
// not wholly a number, such as "12 kg", gives the fallback.
std::optional<double> toNumber(const Json* value, std::optional<double> fallback)
{
    if (value == nullptr)
        return fallback;
    std::optional<double> result;
    if (value->is_null())
        result = 0.0;
    else if (value->is_boolean())
        result = value->get<bool>() ? 1.0 : 0.0;
    else if (value->is_number())
        result = value->get<double>();
    else if (value->is_string()) {
        const std::string trimmed = trimWhiteSpace(value->get_ref<const std::string&>());
        if (trimmed.empty())
            result = 0.0;
        else
            result = parseDecimal(trimmed);
    }
    if (!result || !std::isfinite(*result))
        return fallback;
    return result;
}

double toNumber(const Json* value, double fallback)
{
    // The fallback holds a value, so the result does too and can be dereferenced.
    return *toNumber(value, std::optional<double>(fallback));
}

std::string shortestNumberText(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0)
        return "0";
    // Whole numbers below 1e21 are written out in full, at most 21 digits and a sign, which fits
    // the buffer: 1e20 gives a 1 and twenty zeros.
    if (std::abs(value) < 1e21 && value == std::trunc(value)) {
        char buffer[32];
        auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
        return std::string(buffer, ec == std::errc() ? ptr : buffer);
    }
    char buffer[64];
    // Without a format, to_chars gives the fewest digits that read back as the same double, so 0.1
    // stays "0.1".
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, ec == std::errc() ? ptr : buffer);
}

Json numberJson(double value)
{
    // Below 2^53 whole doubles convert exactly, so 12.0 is stored as the integer 12 and printed
    // without ".0".
    if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 9007199254740992.0)
        return static_cast<long long>(value);
    return value;
}

// Because emptiness is tested first, the number 0 gives an empty text, not "0".
std::string textOrEmpty(const Json* value)
{
    if (isEmptyValue(value))
        return {};
    if (value->is_string())
        return value->get<std::string>();
    if (value->is_boolean())
        return value->get<bool>() ? "true" : "false";
    // Taken before the general number case: through a double, integers beyond 2^53 could lose
    // digits.
    if (value->is_number_integer())
        return std::to_string(value->get<long long>());
    if (value->is_number())
        return shortestNumberText(value->get<double>());
    return value->dump();
}

// A stored 0, false or "" also yields the fallback. The result is a copy.
Json valueOr(const Json* value, const Json& fallback)
{
    return isEmptyValue(value) ? fallback : *value;
}

// Reads as far as the digits go: "12abc" gives 12, and 3.7 goes through its text "3.7" to 3.
// Without a digit right after the white space and sign there is no result, so booleans give none.
std::optional<long long> leadingInteger(const Json* value)
{
    if (value == nullptr || value->is_null())
        return std::nullopt;
    std::string text;
    if (value->is_string())
        text = value->get<std::string>();
    else if (value->is_number_integer())
        text = std::to_string(value->get<long long>());
    else if (value->is_number())
        text = shortestNumberText(value->get<double>());
    else if (value->is_boolean())
        text = value->get<bool>() ? "true" : "false";
    else
        return std::nullopt;
    std::string_view rest = trimWhiteSpaceStart(text);
    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9')
        ++digits;
    if (digits == 0)
        return std::nullopt;
    long long result = 0;
    for (size_t i = 0; i < digits; ++i) {
        if (result > (std::numeric_limits<long long>::max() - 9) / 10)
            break;  // saturate instead of overflowing on absurd input
        result = result * 10 + (rest[i] - '0');
    }
    return negative ? -result : result;
}

// "1 234,50" is compacted to "1234.50" and returned as "1234.5". Blank input gives an empty text
// and input that is not a number gives no value, so the caller can tell them apart.
std::optional<std::string> typedNumberText(std::string_view typed)
{
    std::string compact;
    for (size_t i = 0; i < typed.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(typed[i]);
        if (c == ' ' || c == '\t')
            continue;
        // U+00A0 and U+202F, the spaces a French keyboard or spreadsheet puts
        // between thousands.
        if (c == 0xC2 && i + 1 < typed.size() && static_cast<unsigned char>(typed[i + 1]) == 0xA0) {
            ++i;
            continue;
        }
        if (c == 0xE2 && i + 2 < typed.size() && static_cast<unsigned char>(typed[i + 1]) == 0x80 &&
            static_cast<unsigned char>(typed[i + 2]) == 0xAF) {
            i += 2;
            continue;
        }
        compact += c == ',' ? '.' : static_cast<char>(c);
    }
    if (compact.empty())
        return std::string();
    size_t i = 0;
    if (compact[0] == '+' || compact[0] == '-')
        ++i;
    size_t digits = 0;
    size_t points = 0;
    for (; i < compact.size(); ++i) {
        // Exponents are refused here although toNumber would read them: "1e3" gives no value.
        if (compact[i] >= '0' && compact[i] <= '9')
            ++digits;
        else if (compact[i] == '.')
            ++points;
        else
            return std::nullopt;
    }
    if (digits == 0 || points > 1)
        return std::nullopt;
    if (compact.back() == '.')
        compact.pop_back();
    const Json text = compact;
    const std::optional<double> value = toNumber(&text, std::optional<double>());
    // Reached by digit strings too large for a double.
    if (!value)
        return std::nullopt;
    return shortestNumberText(*value);
}

}  // namespace kerovane

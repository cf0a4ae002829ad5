/*
 * Parses a hexadecimal colour text leniently: the first '#' is dropped, a three-digit form is
 * doubled, and digits are gathered until the first character that is not one.
 */
#include "pdf/color.h"

#include <cstdint>
#include <string>

#include "common/text.h"

namespace kerovane::pdf {

namespace {

size_t codePointCount(std::string_view text)
{
    size_t count = 0;
    for (char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

}  // namespace

Rgb hexColorToRgb(std::string_view text)
{
    std::string hex(text.empty() ? std::string_view("#000000") : text);
    if (const auto hash = hex.find('#'); hash != std::string::npos)
        hex.erase(hash, 1);
    // Both tests together keep a single three-byte UTF-8 character from passing as three digits.
    // "f80" becomes "ff8800", which is 255, 136, 0.
    if (codePointCount(hex) == 3 && hex.size() == 3)
        hex = std::string{hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
    // Only the low 24 bits matter, so wrapping on absurdly long texts is harmless.
    uint64_t value = 0;
    for (char c : hex) {
        const int digit = hexDigitValue(c);
        if (digit < 0)
            break;
        value = (value << 4) | static_cast<uint64_t>(digit);
    }
    // Digits count from the right: "ff" alone gives blue 255, and "11223344" keeps its last six
    // digits, giving 34, 51, 68.
    return Rgb{static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
               static_cast<int>(value & 0xFF)};
}

}  // namespace kerovane::pdf

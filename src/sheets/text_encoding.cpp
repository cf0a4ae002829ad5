/*
 * Detects the encoding of a text and converts it to UTF-8. decodeText looks for a byte-order mark,
 * then tests for valid UTF-8, and falls back on Windows-1252, which accepts any bytes and so has
 * to come last. Both converters build their output through appendUtf8.
 */
#include "sheets/text_encoding.h"

#include <array>

namespace kerovane::sheets {

namespace {

// Windows-1252 at 0x80..0x9F; the undefined bytes keep their own value.
constexpr std::array<char16_t, 32> kHighControls = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// An odd last byte belongs to no unit and is left out.
std::string utf16ToUtf8(std::string_view bytes, bool littleEndian)
{
    std::string out;
    out.reserve(bytes.size());
    auto unit = [&](size_t at) {
        const auto a = static_cast<unsigned char>(bytes[at]);
        const auto b = static_cast<unsigned char>(bytes[at + 1]);
        return static_cast<char16_t>(littleEndian ? (b << 8 | a) : (a << 8 | b));
    };
    const size_t units = bytes.size() / 2;
    for (size_t i = 0; i < units; ++i) {
        const char16_t first = unit(2 * i);
        // A high and a low surrogate make one character: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600. When the second unit is not a low surrogate, i stays put and that unit
        // is read on its own next.
        if (first >= 0xD800 && first <= 0xDBFF && i + 1 < units) {
            const char16_t second = unit(2 * (i + 1));
            if (second >= 0xDC00 && second <= 0xDFFF) {
                appendUtf8(out, 0x10000 + ((char32_t(first) - 0xD800) << 10) + (char32_t(second) - 0xDC00));
                ++i;
                continue;
            }
        }
        // A surrogate without its partner has no UTF-8 form and becomes the replacement character.
        appendUtf8(out, first >= 0xD800 && first <= 0xDFFF ? char32_t(0xFFFD) : char32_t(first));
    }
    return out;
}

}  // namespace

// The caller has to pass a valid code point: surrogates and values above 0x10FFFF are not checked.
// U+00E9 takes two bytes: 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isValidUtf8(std::string_view bytes)
{
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        char32_t value = 0;
        // C0 and C1 could only start overlong forms and F5 upwards would exceed 0x10FFFF, so
        // neither is accepted as a first byte.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            value = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            value = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            value = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is invalid; the test also keeps the loop below
        // inside the bytes.
        if (i + length > n)
            return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (next & 0x3F);
        }
        // Refuses what the first byte alone cannot: overlong forms (E0 80 80), surrogates (ED A0
        // 80 gives 0xD800) and values too high (F4 90 80 80 gives 0x110000).
        if ((length == 3 && value < 0x800) || (length == 4 && value < 0x10000) || value > 0x10FFFF ||
            (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

std::string windows1252ToUtf8(std::string_view bytes)
{
    std::string out;
    // Bytes from 0x80 up grow to two or three; the extra eighth spares most reallocations when
    // accents are few.
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char byte : bytes) {
        // Unsigned, or bytes from 0x80 up could be negative and pass for ASCII. From 0xA0 the byte
        // is its own code point: 0xE9 is U+00E9.
        const auto c = static_cast<unsigned char>(byte);
        if (c < 0x80)
            out += byte;
        else if (c < 0xA0)
            appendUtf8(out, kHighControls[c - 0x80]);
        else
            appendUtf8(out, c);
    }
    return out;
}

DecodedText decodeText(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        const std::string_view rest = bytes.substr(3);
        // A BOM in front of bytes that are not UTF-8 after all: the bytes win.
        if (isValidUtf8(rest))
            return {std::string(rest), TextEncoding::Utf8WithBom};
        return {windows1252ToUtf8(rest), TextEncoding::Windows1252};
    }
    // UTF-16 is recognised by its mark only, which also gives the byte order.
    if (bytes.starts_with("\xFF\xFE"))
        return {utf16ToUtf8(bytes.substr(2), true), TextEncoding::Utf16};
    if (bytes.starts_with("\xFE\xFF"))
        return {utf16ToUtf8(bytes.substr(2), false), TextEncoding::Utf16};
    // Tested before Windows-1252, which would read the UTF-8 bytes C3 A9 as "Ã©" instead of "é".
    // Plain ASCII is reported as UTF-8.
    if (isValidUtf8(bytes))
        return {std::string(bytes), TextEncoding::Utf8};
    return {windows1252ToUtf8(bytes), TextEncoding::Windows1252};
}

const char* encodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return "UTF-8";
    case TextEncoding::Utf8WithBom:
        return "UTF-8 avec BOM";
    case TextEncoding::Utf16:
        return "UTF-16";
    case TextEncoding::Windows1252:
        return "Windows-1252";
    }
    return "UTF-8";
}

}  // namespace kerovane::sheets

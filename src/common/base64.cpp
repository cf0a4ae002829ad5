/*
 * Converts bytes to base64 text and back. Both directions rest on one alphabet: encoding indexes
 * it, and decoding uses a reverse table computed from it at compile time, so the two cannot
 * disagree.
 */
#include "common/base64.h"

#include <array>
#include <cstdint>

namespace kerovane {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Maps each byte value to its 6-bit number, or to -1 outside the alphabet: 'A' gives 0, '/' gives
// 63.
constexpr std::array<int8_t, 256> makeDecodeTable()
{
    std::array<int8_t, 256> table{};
    for (auto& v : table)
        v = -1;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    return table;
}

constexpr auto kDecode = makeDecodeTable();

bool isAsciiWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

}  // namespace

std::string base64Encode(std::string_view bytes)
{
    std::string out;
    // Four characters for each group of three bytes, begun or full: 4 bytes give (4 + 2) / 3 * 4 =
    // 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    const size_t rest = bytes.size() - i;
    // One or two bytes are left, completed with zero bits: "M" gives "TQ==", "Ma" gives "TWE=".
    if (rest > 0) {
        uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2)
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> base64Decode(std::string_view text)
{
    std::string out;
    out.reserve(text.size() / 4 * 3);
    uint32_t accumulator = 0;
    int bits = 0;
    size_t symbols = 0;
    size_t padding = 0;
    for (char c : text) {
        if (isAsciiWhiteSpace(c))
            continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        const int value = kDecode[static_cast<unsigned char>(c)];
        // Once a "=" has been seen, only more "=" or white space may follow.
        if (value < 0 || padding > 0)
            return std::nullopt;
        ++symbols;
        accumulator = (accumulator << 6) | static_cast<uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            // At most 12 bits are pending here. Older ones stay above them in the accumulator or
            // fall off its top, and the mask drops them.
            out += static_cast<char>((accumulator >> bits) & 0xFF);
        }
    }
    // One leftover symbol carries fewer than 8 bits: not whole bytes.
    if (symbols % 4 == 1)
        return std::nullopt;
    // Padding may be missing, but when present it must complete a group of four: "TWE=" has 3 + 1
    // and passes, "TWE==" does not.
    if (padding > 0 && (padding > 2 || (symbols + padding) % 4 != 0))
        return std::nullopt;
    return out;
}

}  // namespace kerovane

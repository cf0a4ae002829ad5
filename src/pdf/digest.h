#pragma once

#include <cstdint>
#include <string_view>

namespace kerovane::pdf {

// 64-bit FNV-1a: a cheap, fully specified digest for telling documents and
// pictures apart (not a cryptographic one). Chain calls by passing the
// previous result as `state`.
inline constexpr uint64_t kDigestStart = 0xcbf29ce484222325ull;

inline uint64_t digest(std::string_view bytes, uint64_t state = kDigestStart)
{
    for (unsigned char c : bytes) {
        state ^= c;
        state *= 0x100000001b3ull;
    }
    return state;
}

inline uint64_t digest(uint64_t value, uint64_t state)
{
    char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<char>(value >> (8 * i));
    return digest(std::string_view(bytes, 8), state);
}

}  // namespace kerovane::pdf

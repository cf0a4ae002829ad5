/*
 * Checks base64Encode and base64Decode on known pairs, on a round trip over every byte value and
 * on texts that must be refused. Decoding returns an optional, which is nullopt for text it does
 * not accept.
 */
#include <gtest/gtest.h>

#include "common/base64.h"

namespace {

using kerovane::base64Decode;
using kerovane::base64Encode;

TEST(Base64, EncodesTheStandardVectorsWithPadding)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xFB\xFF", "+/8="},
    };
    for (const auto& [plain, encoded] : cases) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(base64Encode(plain), encoded);
        EXPECT_EQ(base64Decode(encoded), std::string(plain));
    }
}

TEST(Base64, EveryByteValueSurvivesARoundTrip)
{
    std::string bytes;
    // Steps of 7 reach all 256 values in 256 turns, since 7 and 256 share no factor. The 769 bytes
    // are one more than a multiple of 3, so the end needs padding.
    for (int i = 0; i < 256 * 3 + 1; ++i)
        bytes += static_cast<char>(i * 7 % 256);
    const std::string encoded = base64Encode(bytes);
    EXPECT_EQ(encoded.find('\n'), std::string::npos);
    EXPECT_EQ(base64Decode(encoded), bytes);
}

TEST(Base64, DecodingIsLenientOnlyAboutBlanksAndMissingPadding)
{
    EXPECT_EQ(base64Decode("Zm9v\nYmE="), std::string("fooba"));
    EXPECT_EQ(base64Decode(" Zm8 "), std::string("fo"));
    EXPECT_EQ(base64Decode("Zm8"), std::string("fo"));
    EXPECT_EQ(base64Decode("Zg"), std::string("f"));
    // Padding may be left out but not half given: Zg passes above, while Zg= is refused here.
    const char* invalid[] = {
        "Zm9v!", "Zm-9", "Z", "Zm9vY", "Zg===", "Zg=a", "=Zg=", "Zm=9v", "Zm9v=", "Zg=", "\xC3\xA9",
    };
    for (const char* text : invalid) {
        SCOPED_TRACE(text);
        EXPECT_EQ(base64Decode(text), std::nullopt);
    }
}

}  // namespace

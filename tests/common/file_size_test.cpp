/*
 * Checks the French text that fileSizeText gives for a byte count, mainly around the values where
 * the unit or the decimal changes.
 */
#include "common/file_size.h"

#include <gtest/gtest.h>

namespace {

TEST(FileSize, WrittenInOctetsKiloOrMegaWithADecimalComma)
{
    // 9.95 * 1048576 is 10433331.2, so 10433331 still shows a decimal and 10433332 is the first
    // count without one.
    const struct Case {
        std::uintmax_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 octet"},        {1, "1 octet"},       {1023, "1023 octets"}, {1024, "1 Ko"},
        {86016, "84 Ko"},      {1048063, "1023 Ko"}, {1048064, "1,0 Mo"},  // 1023.5 Ko rounds to 1024 Ko: said in Mo
        {1258291, "1,2 Mo"},   {10380902, "9,9 Mo"}, {10433331, "9,9 Mo"},  // just under 9.95 Mo
        {10433332, "10 Mo"},  // 9.95 Mo
        {110100480, "105 Mo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(kerovane::fileSizeText(c.bytes), c.text);
    }
}

}  // namespace

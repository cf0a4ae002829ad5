/*
 * Checks readJson on strings and streams: the status it returns, the value it builds and the
 * nesting limit kMaxJsonDepth. Helpers generate texts of a chosen depth or width, so the limit can
 * be met exactly, passed by one or passed by far. Accepted documents are compared with what the
 * JSON library's own parser builds. The last test covers what happens to values after reading:
 * copying and dumping at the limit, and destroying a far deeper one.
 */
#include "common/json_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

using kerovane::Json;
using kerovane::JsonReadStatus;
using kerovane::kMaxJsonDepth;
using kerovane::readJson;

// `depth` arrays (or objects holding each other under "k") around `inner`.
std::string nested(size_t depth, bool objects = false, const std::string& inner = "")
{
    std::string text;
    for (size_t i = 0; i < depth; ++i)
        text += objects ? "{\"k\":" : "[";
    // A key must have a value, so objects without an inner text get a 1: nested(2, true) gives
    // {"k":{"k":1}}, where nested(2) gives [[]]. At depth 0 the result is inner alone.
    text += objects && depth > 0 && inner.empty() ? "1" : inner;
    for (size_t i = 0; i < depth; ++i)
        text += objects ? "}" : "]";
    return text;
}

// One array holding `count` empty arrays.
std::string siblings(size_t count)
{
    // The depth is 2 for any count above 0: siblings(3) gives [[],[],[]].
    std::string text = "[";
    for (size_t i = 0; i < count; ++i)
        text += i == 0 ? "[]" : ",[]";
    return text + "]";
}

const char* statusName(JsonReadStatus status)
{
    // There is no default, so a compiler can warn when a new status has no case here.
    switch (status) {
    case JsonReadStatus::Ok:
        return "Ok";
    case JsonReadStatus::Invalid:
        return "Invalid";
    case JsonReadStatus::TooDeep:
        return "TooDeep";
    }
    return "?";
}

TEST(JsonReader, RefusesNestingBeyondTheLimitWhateverTheInput)
{
    // Arrays and objects are each tried at the limit and one level above. The text that is never
    // closed must be TooDeep and not Invalid, so passing the limit has to count before the end of
    // the text is reached.
    const struct {
        const char* name;
        std::string text;
        JsonReadStatus expected;
    } cases[] = {
        {"arrays at the limit", nested(kMaxJsonDepth), JsonReadStatus::Ok},
        {"objects at the limit", nested(kMaxJsonDepth, true), JsonReadStatus::Ok},
        {"one array too many", nested(kMaxJsonDepth + 1), JsonReadStatus::TooDeep},
        {"one object too many", nested(kMaxJsonDepth + 1, true), JsonReadStatus::TooDeep},
        {"mixed, deep inside a request", R"({"path":"/classes","body":{"name":)" + nested(kMaxJsonDepth) + "}}",
         JsonReadStatus::TooDeep},
        {"ninety thousand levels", nested(90'000), JsonReadStatus::TooDeep},
        {"ninety thousand levels, never closed", std::string(90'000, '['), JsonReadStatus::TooDeep},
        {"brackets inside a text do not nest", "[\"" + std::string(10'000, '[') + "\\\"{\"]", JsonReadStatus::Ok},
        {"many siblings are not depth", siblings(20'000), JsonReadStatus::Ok},
        {"not JSON", "{\"path\": ", JsonReadStatus::Invalid},
        {"text after the document", "{} {}", JsonReadStatus::Invalid},
        {"empty", "", JsonReadStatus::Invalid},
        {"invalid UTF-8 in a text", "\"caf\xE9\"", JsonReadStatus::Invalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(statusName(readJson(c.text).status), statusName(c.expected));
        std::istringstream stream(c.text);
        const auto fromStream = readJson(stream);
        EXPECT_STREQ(statusName(fromStream.status), statusName(c.expected));
        // A refused document must leave null, not the part that was read before the error.
        if (c.expected != JsonReadStatus::Ok) {
            EXPECT_TRUE(fromStream.value.is_null());
        }
    }
}

TEST(JsonReader, BuildsWhatTheLibraryParserBuilds)
{
    // big is the largest unsigned 64-bit integer and neg the smallest signed one, so both must be
    // kept as integers: a double could not hold the first exactly.
    const char* documents[] = {
        R"({"version":2,"tables":{"schools":[{"id":1,"name":"École","ratio":12.125,"none":null,"flag":true,
            "big":18446744073709551615,"neg":-9223372036854775808,"tiny":1e-300}],"classes":[]},"z":{},"a":[]})",
        // A repeated key keeps its first place and takes the later value.
        R"({"b":1,"a":2,"b":[3,{"c":4}]})",
        R"("seul")",
        "  42  ",
        "[[], {}, [[{\"x\": [null, false]}]]]",
        "\"\\u00e9\\ud83d\\ude00\\n\"",
    };
    for (const char* text : documents) {
        SCOPED_TRACE(text);
        const auto read = readJson(text);
        ASSERT_EQ(read.status, JsonReadStatus::Ok);
        EXPECT_EQ(read.value, Json::parse(text));
        EXPECT_EQ(read.value.dump(), Json::parse(text).dump());  // key order too
    }
}

// Documents at the limit are handled by code that walks them recursively
// (copy, comparison, dump); a deeper one can only be built in code, and the
// library must still let it go without recursing.
TEST(JsonReader, DocumentsAtTheLimitCopyAndDumpAndDeepOnesAreDestroyed)
{
    const auto atLimit = readJson(nested(kMaxJsonDepth, true));
    ASSERT_EQ(atLimit.status, JsonReadStatus::Ok);
    const Json copy = atLimit.value;
    EXPECT_EQ(copy, atLimit.value);
    EXPECT_EQ(copy.dump(), nested(kMaxJsonDepth, true));

    constexpr size_t kDepth = 200'000;  // twice what overflowed the stack when copied
    auto deep = std::make_unique<Json>(Json::array());
    Json* innermost = deep.get();
    // Starts at 1 because the outer array is the first level. Each array gets a single child and
    // is not grown again, so the pointer to that child stays valid.
    for (size_t i = 1; i < kDepth; ++i) {
        innermost->push_back(Json::array());
        innermost = &innermost->back();
    }
    size_t depth = 1;
    // Goes down in a loop, as recursion could overflow the stack at this depth. It stops at the
    // empty innermost array: [[[]]] takes two steps from 1 and gives 3.
    for (const Json* level = deep.get(); !level->empty(); level = &level->front())
        ++depth;
    EXPECT_EQ(depth, kDepth);
    deep.reset();  // the test dies here if destruction recurses
}

}  // namespace

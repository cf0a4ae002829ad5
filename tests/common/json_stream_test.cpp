/*
 * Streams several JSON values through writeIndentedJson and compares the text with what dump
 * builds in memory for the same values. The samples mix nested and empty containers, bare scalars,
 * escapes, accents and broken UTF-8.
 */
#include "common/json_stream.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using kerovane::Json;

TEST(IndentedJson, WritesWhatDumpWritesByteForByte)
{
    // 0xE9 announces a multi-byte UTF-8 sequence, but a space follows it. A default dump would
    // throw on it, hence the replace handler in the comparison.
    const std::string invalidUtf8 = std::string("caf") + char(0xE9) + " ok";
    const Json cases[] = {
        Json::parse(R"({"version":2,"exported_at":"2026-03-05T10:00:00.000Z","tables":{"schools":[{"id":1,
            "name":"École Démo","ratio":12.125,"tiny":1e-7,"none":null,"flag":true}],"classes":[],"extra":{}}})"),
        Json::array({Json::array(), Json::object(), Json::array({1, Json::array({2.5, "x\n\"y\""})})}),
        Json(42),
        Json("seul"),
        Json{{"mauvais", invalidUtf8}, {"clé « é »", Json::array({invalidUtf8})}},
    };
    for (const Json& value : cases) {
        std::ostringstream out;
        kerovane::writeIndentedJson(out, value);
        EXPECT_EQ(out.str(), value.dump(2, ' ', false, Json::error_handler_t::replace));
    }
}

}  // namespace

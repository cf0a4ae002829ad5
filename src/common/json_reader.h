#pragma once

#include <cstddef>
#include <istream>
#include <string_view>

#include "common/json.h"

namespace kerovane {

// Deeper than any document of the program (a backup row sits at depth 3),
// and shallow enough that nothing that walks a document recursively (copy,
// dump, comparison) can run out of stack.
inline constexpr std::size_t kMaxJsonDepth = 512;

enum class JsonReadStatus { Ok, Invalid, TooDeep };

struct JsonReadResult {
    JsonReadStatus status = JsonReadStatus::Invalid;
    Json value;  // the document when status is Ok, null otherwise
};

// Parses a whole JSON text (nothing but white space may follow it), as
// Json::parse would, but refuses a document whose arrays and objects nest
// deeper than kMaxJsonDepth as soon as the parser reaches that depth, so
// hostile input can neither exhaust the stack nor grow without bound. Never
// throws for bad input.
JsonReadResult readJson(std::string_view text);
JsonReadResult readJson(std::istream& in);

}  // namespace kerovane

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kerovane {

// Standard base64 (RFC 4648 alphabet), padded with "=", no line breaks.
std::string base64Encode(std::string_view bytes);

// Decodes standard base64 the way browsers' atob does: ASCII white space is
// ignored and the final "=" padding may be left out, but any other character,
// a misplaced "=" or a length that cannot come from whole bytes makes the
// text invalid (nullopt) rather than silently yielding partial data.
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace kerovane

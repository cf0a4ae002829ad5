#pragma once

#include <string>

namespace kerovane::cli {

// The text as it may stand in a request's query: every byte but the
// unreserved characters as %XX.
std::string percentEncoded(const std::string& text);

}  // namespace kerovane::cli

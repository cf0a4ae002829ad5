#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "actions/router.h"

namespace kerovane::cli {

// The request one line of the `dispatch` protocol carries, or the French
// reason why the line is not one. Never throws for bad input: a line nested
// too deeply, or not JSON at all, is refused like any other bad line.
std::variant<actions::ActionRequest, std::string> readRequestLine(std::string_view line);

}  // namespace kerovane::cli

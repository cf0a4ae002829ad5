#pragma once

#include <nlohmann/json.hpp>

namespace kerovane {
// The one JSON and row type: requests, results and rows keep their key order.
using Json = nlohmann::ordered_json;
}  // namespace kerovane

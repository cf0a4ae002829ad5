#pragma once

#include <ostream>

#include "common/json.h"

namespace kerovane {

// Writes `value` as Json::dump(2, ' ', false, replace) would, byte for byte,
// without building the whole text in memory first: a backup document can
// weigh hundreds of megabytes. Text that is not valid UTF-8 is written with
// U+FFFD in place of the bad bytes.
void writeIndentedJson(std::ostream& out, const Json& value);

}  // namespace kerovane

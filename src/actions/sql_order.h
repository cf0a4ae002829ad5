#pragma once

#include "common/json.h"

namespace kerovane::actions {

// SQLite's ascending order for one value, as ORDER BY gives it with the
// BINARY collation: NULL, then numbers, then text by bytes, then BLOBs (read
// as lists of byte values). Negative, zero or positive, like strcmp.
int compareSqlValues(const Json& a, const Json& b);

}  // namespace kerovane::actions

#pragma once

#include <string>

#include "common/json.h"

namespace kerovane::store {

// The report card's default table columns: [{title, width}, ...].
const Json& defaultColumns();
// The summary table's default rows: [{title, key}, ...].
const Json& defaultSummaryRows();

// The stored list form: compact JSON, keys in their order, whole numbers
// without a decimal point, non-ASCII letters as they are.
std::string storedListText(const Json& list);

}  // namespace kerovane::store

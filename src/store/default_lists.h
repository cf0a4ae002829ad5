#pragma once

#include <string>

#include "common/json.h"

namespace kerovane::store {

// The report card's default table columns: [{title, width}, ...].
const Json& defaultColumns();
// The columns of a new file's card: the default columns, each bound to what
// it shows ({title, width, source}): the assessments "DS 1", "DS 2" and
// "Examen", the coefficient, the subject's term grade, its rank and the
// observation.
const Json& newFileColumnsList();
// The summary table's default rows: [{title, key}, ...].
const Json& defaultSummaryRows();

// The stored list form: compact JSON, keys in their order, whole numbers
// without a decimal point, non-ASCII letters as they are.
std::string storedListText(const Json& list);

}  // namespace kerovane::store

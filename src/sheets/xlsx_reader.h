#pragma once

#include <string_view>

#include "common/json.h"

namespace kerovane::sheets {

// The rows of the first sheet of an .xlsx workbook (see sheet_rows.h), with
// "sheet" (its tab name) besides "rows". Cells: shared strings, inline
// strings and formula texts as text; numbers as numbers, except those whose
// cell format is a date, which come as YYYY-MM-DD; booleans as VRAI/FAUX;
// errors as their text (#N/A). The first sheet is the first tab, found
// through the workbook's relationships as any program may name its parts.
// Throws kerovane::Error with a French message for a damaged archive, an
// OpenDocument workbook, or a ZIP that holds no workbook.
Json readXlsx(std::string_view bytes);

}  // namespace kerovane::sheets

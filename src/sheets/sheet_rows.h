#pragma once

#include <cstddef>

#include "common/json.h"

namespace kerovane::sheets {

// A sheet as the readers give it and the import takes it:
//   {"format": "csv" | "xlsx", ..., "rows": [{"line": 14, "cells": [...]}, ...]}
// `line` is the row's number as a spreadsheet program shows it (the header
// usually on line 1); a cell is a text or, from an .xlsx, a number (a cell
// formatted as a date comes as its YYYY-MM-DD text). Rows without content
// are left out, and trailing blank cells dropped.

// More rows than any school list: past it a file is refused, not read.
inline constexpr std::size_t kMaxRows = 100'000;
inline constexpr std::size_t kMaxColumns = 1'000;

// Empty text, or text of white space only.
bool isBlankCell(const Json& cell);

// Appends {"line", "cells"} to `rows` unless every cell is blank. Throws
// kerovane::Error when the sheet grows past kMaxRows rows.
void appendRow(Json& rows, long long line, Json cells);

}  // namespace kerovane::sheets

#pragma once

#include <filesystem>
#include <string>

#include "sheets/output_sheet.h"

namespace kerovane::sheets {

// The sheet as CSV the way a French spreadsheet program opens it without a
// question: UTF-8 with a byte-order mark, ";" between fields, CR LF after
// each record, a field quoted (quotes doubled) when it holds a ";", a quote,
// a line break or blanks at either end. Decimals have two decimals and a
// decimal comma, dates are JJ/MM/AAAA; title rows are left out, so the
// header is the first line.
std::string csvText(const OutputSheet& sheet);

// Writes csvText through writeFileSafely (never over the open database).
void writeCsvFile(const std::filesystem::path& file, const OutputSheet& sheet);

}  // namespace kerovane::sheets

#pragma once

#include <filesystem>
#include <string>

#include "sheets/output_sheet.h"

namespace kerovane::sheets {

// Writes the sheet as an .xlsx workbook of one worksheet: texts as shared
// strings, decimals as numbers shown with two decimals, whole numbers as
// numbers, dates as real dates shown JJ/MM/AAAA; title rows large, header
// rows bold and kept in view with the frozen columns. The workbook is made
// beside the system's temporary files, then put in place by writeFileSafely
// (never over the open database, never half a file). Throws kerovane::Error
// with a French message.
void writeXlsxFile(const std::filesystem::path& file, const OutputSheet& sheet);

// The workbook's bytes, for tests and for callers that save them elsewhere.
std::string xlsxBytes(const OutputSheet& sheet);

// The tab name a workbook accepts: at most 31 characters, none of []:*?/\,
// no apostrophe at either end; "Feuille1" when nothing is left.
std::string worksheetName(const std::string& name);

}  // namespace kerovane::sheets

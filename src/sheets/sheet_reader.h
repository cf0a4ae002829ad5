#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "common/json.h"

namespace kerovane::sheets {

// Bigger than any class list saved by a spreadsheet program: refused unread.
inline constexpr std::size_t kMaxSheetFileSize = 32u << 20;

// The rows of a spreadsheet file (see sheet_rows.h), whatever its name says:
// an .xlsx workbook when the bytes are a ZIP archive, else CSV text. An old
// binary workbook (.xls) is refused with a French message saying what to do.
Json readSheet(std::string_view bytes);

// The same from a file; throws kerovane::Error with a French message when the
// file cannot be read or is too big.
Json readSheetFile(const std::filesystem::path& file);

}  // namespace kerovane::sheets

#pragma once

#include <string_view>

#include "common/json.h"

namespace kerovane::sheets {

// The separator a CSV text uses: of ";", "\t" and ",", the one that occurs
// most often outside quotes in a single one of its first ten records (the
// header row has the most), ";" winning a tie over tab, and tab over ","
// (French spreadsheet programs use ";", so that "," can be a decimal comma).
// "," when none occurs.
char detectSeparator(std::string_view text);

// The rows of a CSV file (see sheet_rows.h), with "encoding" and "separator"
// besides "rows". The bytes are decoded as decodeText does; quoted fields may
// hold separators, doubled quotes and line breaks; a record's line is its
// number among the records as a spreadsheet program shows them, so a quoted
// line break does not shift the lines below it, and CR LF, LF and CR all end a
// record. Cells are texts as written (spaces around unquoted ones dropped).
Json readCsv(std::string_view bytes);

}  // namespace kerovane::sheets

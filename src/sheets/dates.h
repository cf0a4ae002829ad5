#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kerovane::sheets {

// Spreadsheet dates are day numbers counted from 1899-12-30 (day 1 is
// 1900-01-01 in every program that matters since 1900-03-01); a fraction is
// the time of day.

// The calendar date YYYY-MM-DD of a day number, the time of day ignored; none
// for a number that is not finite or falls outside the years 1900 to 9999.
std::optional<std::string> dateFromSerial(double serial);

// The day number of a YYYY-MM-DD date; none for anything else.
std::optional<double> serialFromDate(std::string_view isoDate);

// A date as people type it, as YYYY-MM-DD: JJ/MM/AAAA (also with "-" or "."
// between, and one-digit days and months), or AAAA-MM-JJ (also with "/"),
// either optionally followed by a time ("2010-03-05 00:00:00",
// "2010-03-05T08:00"). None for any other text, and for a date that does not
// exist (31/02/2010) or has a two-digit year.
std::optional<std::string> readDate(std::string_view text);

// YYYY-MM-DD as JJ/MM/AAAA; any other text as it is.
std::string frenchDate(std::string_view isoDate);

}  // namespace kerovane::sheets

#pragma once

#include <string>
#include <string_view>

namespace kerovane {

// Removes Unicode white space and line breaks at both ends (no-break space,
// narrow no-break space, ideographic space and the byte-order mark included).
std::string trimWhiteSpace(std::string_view text);
std::string_view trimWhiteSpaceStart(std::string_view text);

// The length in bytes of the control character that starts at `at`: 1 for a
// C0 control (tab and line breaks included) or DEL, 2 for a C1 control
// (U+0080 to U+009F), 0 for anything else.
size_t controlCharacterLength(std::string_view text, size_t at);

// The value of a hexadecimal digit (either case), or -1.
int hexDigitValue(char c);

// Unicode default lower-casing of UTF-8 text (not locale-specific).
std::string lowerCase(std::string_view text);

// Unicode default upper-casing of UTF-8 text.
std::string upperCase(std::string_view text);

// The text as a search compares it: accents and case folded ("ÉLODIE",
// "élodie" and "Elodie" all give "elodie"; "Ç" gives "c").
std::string searchKey(std::string_view text);

}  // namespace kerovane

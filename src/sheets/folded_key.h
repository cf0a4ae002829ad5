#pragma once

#include <string>
#include <string_view>

namespace kerovane::sheets {

// The text as a key for recognising what people write in headers and coded
// cells: case, accents, blanks and punctuation ignored. Compatibility forms
// are unfolded first, so "N°" and "Nº" give "n" and "no", "№" gives "no",
// "œ" "oe", "ß" "ss"; then only letters and digits remain, without their
// accents. "Date de naissance" -> "datedenaissance", "Prénom(s)" ->
// "prenoms", "Téléphone :" -> "telephone".
std::string foldedKey(std::string_view text);

}  // namespace kerovane::sheets

#pragma once

#include <string>
#include <string_view>

namespace kerovane::pdf {

// UTF-8 text as the Windows-1252 (WinAnsi) bytes that the standard PDF fonts
// print. The text is first composed (NFC), so a letter followed by a
// combining accent prints as the accented letter. A character outside
// Windows-1252 becomes its nearest printable form rather than vanishing:
// - narrow and figure no-break spaces become the no-break space, other
//   typographic spaces a plain blank;
// - hyphens, non-breaking hyphens and the minus sign become "-", the
//   horizontal bar an em dash, primes and modifier apostrophes quotes;
// - letters with accents missing from Windows-1252 (ă, ș, ő, ...), ligatures
//   and compatibility forms (ﬁ, full-width letters) lose what cannot print
//   and keep their base letters; Ł, Đ, ı and the like become L, D, i;
// - anything else (emoji, other scripts, invalid UTF-8) prints as "?", one
//   per character.
// Control characters, zero-width characters, variation selectors and the soft
// hyphen are dropped: they have no visible form.
std::string toWinAnsi(std::string_view utf8);

// Whether the text is blanks and visible ASCII only: then it is its own
// WinAnsi form and needs no conversion.
inline bool isPlainAscii(std::string_view text)
{
    for (char c : text)
        if (c < 0x20 || c > 0x7E)
            return false;
    return true;
}

}  // namespace kerovane::pdf

/*
 * Reduces a text to lower-case letters and digits so that different spellings of a header compare
 * equal. ASCII text is filtered directly; other text is decomposed by ICU, case-folded, then
 * filtered by code point. Both paths have to give the same key for the same letters.
 */
#include "sheets/folded_key.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "sheets/text_encoding.h"

namespace kerovane::sheets {

namespace {

bool isPlainAlphanumeric(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string foldedKey(std::string_view text)
{
    // Most headers are plain ASCII: no trip through ICU for them.
    bool ascii = true;
    for (const char c : text)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    std::string out;
    if (ascii) {
        for (const char c : text) {
            const auto lower = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            if (isPlainAlphanumeric(lower))
                out += static_cast<char>(lower);
        }
        return out;
    }

    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
    // An ICU failure gives an empty key, just like a text without letters or digits.
    if (U_FAILURE(status))
        return out;
    const icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
    // Unfolded first: "№" gives "No", which folds to "no".
    icu::UnicodeString decomposed = nfkd->normalize(unicode, status);
    if (U_FAILURE(status))
        return out;
    decomposed.foldCase();
    // Decomposition has split "é" into "e" and a combining accent, which the filter drops. The
    // ligatures œ and æ do not decompose and are spelled out by hand; only their small forms are
    // tested, since folding came first. "Œuvre n° 2" gives "oeuvren2".
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        i += U16_LENGTH(c);
        if (c == 0x0153) {
            out += "oe";
        } else if (c == 0x00E6) {
            out += "ae";
        } else if (u_isalnum(c) && u_charType(c) != U_NON_SPACING_MARK) {
            appendUtf8(out, static_cast<char32_t>(c));
        }
    }
    return out;
}

}  // namespace kerovane::sheets

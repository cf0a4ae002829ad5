/*
 * Trims, folds and inspects UTF-8 text held as plain bytes. Trimming decodes one code point at a
 * time from either end and stops at the first that is not white space or cannot be decoded. Case
 * changes and search keys go through ICU's UTF-16 strings and back, except that ASCII search keys
 * are folded directly. Nothing here keeps state between calls.
 */
#include "common/text.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace kerovane {

namespace {

bool isWhiteSpace(char32_t c)
{
    switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
        return true;
    default:
        // The typographic spaces U+2000 to U+200A; the zero-width space U+200B is left out.
        return c >= 0x2000 && c <= 0x200A;
    }
}

// Decodes the code point starting at text[i]; returns its byte length, or 0
// when the bytes are not valid UTF-8 (then nothing is trimmed past them).
size_t decodeAt(std::string_view text, size_t i, char32_t& out)
{
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        out = b0;
        return 1;
    }
    size_t len = (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : (b0 & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || i + len > text.size())
        return 0;
    // The shift keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes.
    // E2 80 AF goes from 0x2 to 0x80 to 0x202F.
    char32_t c = b0 & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (b & 0x3F);
    }
    out = c;
    return len;
}

size_t whiteSpacePrefix(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        char32_t c = 0;
        const size_t len = decodeAt(text, i, c);
        if (len == 0 || !isWhiteSpace(c))
            break;
        i += len;
    }
    return i;
}

size_t whiteSpaceSuffixStart(std::string_view text)
{
    size_t end = text.size();
    while (end > 0) {
        // Walks back over at most three continuation bytes to a possible lead byte.
        size_t start = end - 1;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 && end - start < 4)
            --start;
        char32_t c = 0;
        // The decoded length must reach exactly to end; otherwise stray continuation bytes would
        // be cut off along with a space before them.
        if (decodeAt(text, start, c) != end - start || !isWhiteSpace(c))
            break;
        end = start;
    }
    return end;
}

}  // namespace

// The result is a view into the caller's text and lives no longer than it.
std::string_view trimWhiteSpaceStart(std::string_view text)
{
    return text.substr(whiteSpacePrefix(text));
}

std::string trimWhiteSpace(std::string_view text)
{
    text = trimWhiteSpaceStart(text);
    return std::string(text.substr(0, whiteSpaceSuffixStart(text)));
}

// `at` must be below text.size(), since the byte is read unchecked.
size_t controlCharacterLength(std::string_view text, size_t at)
{
    const auto c = static_cast<unsigned char>(text[at]);
    if (c < 0x20 || c == 0x7F)
        return 1;
    // C2 is only ever a lead byte, so this is the whole character.
    if (c == 0xC2 && at + 1 < text.size()) {
        const auto next = static_cast<unsigned char>(text[at + 1]);
        if (next >= 0x80 && next <= 0x9F)
            return 2;
    }
    return 0;
}

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string lowerCase(std::string_view text)
{
    auto s = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // The root locale keeps the result the same on every machine: under Turkish rules "I" would
    // not become "i".
    s.toLower(icu::Locale::getRoot());
    std::string out;
    s.toUTF8String(out);
    return out;
}

std::string searchKey(std::string_view text)
{
    // Most names are plain ASCII: folded without ICU, so a search over a
    // bank of a hundred thousand cards stays quick.
    bool ascii = true;
    for (const char c : text)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* decompose = icu::Normalizer2::getNFDInstance(status);
    const auto unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    icu::UnicodeString decomposed = U_SUCCESS(status) ? decompose->normalize(unicode, status) : unicode;
    // If ICU fails, accents stay but case is still folded.
    if (U_FAILURE(status))
        decomposed = unicode;
    // Decomposition has split "É" into "E" and U+0301; the mark is dropped here and the "E" folded
    // below.
    icu::UnicodeString bare;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK)
            bare.append(c);
        // A character outside the BMP takes two UTF-16 units.
        i += U16_LENGTH(c);
    }
    bare.foldCase(U_FOLD_CASE_DEFAULT);
    std::string out;
    bare.toUTF8String(out);
    return out;
}

std::string upperCase(std::string_view text)
{
    auto s = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // The text may grow: "ß" becomes "SS".
    s.toUpper(icu::Locale::getRoot());
    std::string out;
    s.toUTF8String(out);
    return out;
}

}  // namespace kerovane

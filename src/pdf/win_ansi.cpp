/*
 * Converts UTF-8 to single-byte Windows-1252, replacing what that code page lacks. Plain ASCII is
 * only filtered for control characters; other text is decoded, composed so that a letter and its
 * accent become one character where possible, and mapped character by character. Each character is
 * tried against the code page first, then against hand-picked near forms, then against Unicode's
 * compatibility decomposition, and ends as "?" if all fail. Characters without visible form simply
 * vanish.
 */
#include "pdf/win_ansi.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <vector>

namespace kerovane::pdf {

namespace {

// Both markers are negative, so a test for >= 0 is enough to recognise a real byte.
constexpr int kDrop = -1;
constexpr int kUnknown = -2;

// Windows-1252 0x80..0x9F; 0 marks the five unassigned bytes.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The byte for a character that Windows-1252 holds, kDrop for characters
// without visible form, kUnknown otherwise.
int directByte(char32_t c)
{
    // U+0080 to U+009F are control characters in Unicode, unlike the bytes of the same value in
    // Windows-1252, so they must be caught before the Latin-1 test below. U+00AD is the soft
    // hyphen.
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0xAD)
        return kDrop;
    if (c < 0x100)
        return static_cast<int>(c);
    for (int i = 0; i < 32; ++i) {
        // The position gives the byte: U+2019 is entry 18, hence 0x92.
        if (kHighControls[i] != 0 && kHighControls[i] == c)
            return 0x80 + i;
    }
    return kUnknown;
}

// Near forms chosen by hand where Unicode gives no decomposition, or where
// its compatibility decomposition is not the best print.
int nearByte(char32_t c)
{
    switch (c) {
    // These two spaces forbid a line break, so they become the no-break space rather than an
    // ordinary one.
    case 0x202F:
    case 0x2007:
        return 0xA0;
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x205F:
    case 0x3000:
        return ' ';
    case 0x200B:
    case 0x200C:
    case 0x200D:
    case 0x2060:
    case 0xFEFF:
        return kDrop;
    // U+2011 decomposes to U+2010, which directByte does not know, so without these cases it would
    // print as "?".
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2043:
    case 0x2212:
    case 0xFE63:
    case 0xFF0D:
        return '-';
    case 0x2015:
        return 0x97;
    case 0x201B:
        return 0x91;
    case 0x201F:
        return 0x93;
    case 0x02BC:
        return 0x92;
    case 0x02B9:
    case 0x2032:
        return '\'';
    case 0x02BA:
    case 0x2033:
        return '"';
    case 0x2023:
    case 0x2219:
    case 0x25CF:
        return 0x95;
    // The stroke or missing dot is part of these letters in Unicode, with no decomposition to
    // strip it, so the base letter is given here.
    case 0x0141:
        return 'L';
    case 0x0142:
        return 'l';
    case 0x0110:
        return 'D';
    case 0x0111:
        return 'd';
    case 0x0126:
        return 'H';
    case 0x0127:
        return 'h';
    case 0x0166:
        return 'T';
    case 0x0167:
        return 't';
    case 0x0131:
        return 'i';
    default:
        break;
    }
    // U+2007 lies in this range but has already returned from the switch as a no-break space.
    if (c >= 0x2000 && c <= 0x200A)
        return ' ';
    // Variation selectors only choose a glyph style and print nothing themselves.
    if ((c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF))
        return kDrop;
    return kUnknown;
}

// Decodes UTF-8, turning each invalid sequence into U+FFFD.
std::vector<char32_t> decodeUtf8(std::string_view text)
{
    std::vector<char32_t> out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        const size_t len = (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : (b0 & 0xF8) == 0xF0 ? 4 : 0;
        // The mask keeps the payload bits of the lead byte: é (C3 A9) starts as 0x03 and becomes
        // 0x03 << 6 | 0x29 = 0xE9.
        char32_t c = len ? (b0 & (0x7F >> len)) : 0;
        size_t k = 1;
        for (; len && k < len && i + k < text.size(); ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80)
                break;
            c = (c << 6) | (b & 0x3F);
        }
        // Smallest value allowed for each length. It rejects overlong forms such as C0 80, which
        // would otherwise decode to 0.
        static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (len == 0 || k != len || c < kMinimum[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(0xFFFD);
            // Skips only the bytes accepted so far: E2 82 41 gives one U+FFFD and then "A",
            // because the byte that broke the sequence is read afresh.
            i += len == 0 ? 1 : k;
            continue;
        }
        out.push_back(c);
        i += len;
    }
    return out;
}

// Turns "e" followed by U+0301 into é, which has a byte of its own; uncomposed, the accent would
// be dropped later and a bare "e" printed. If ICU reports a failure, the decoded characters are
// returned as they were.
std::vector<char32_t> composed(std::string_view utf8, std::vector<char32_t> codePoints)
{
    // Below U+0300 nothing combines, so most French text skips ICU entirely.
    bool needsComposition = false;
    for (char32_t c : codePoints)
        needsComposition = needsComposition || (c >= 0x300 && c != 0xFFFD);
    if (!needsComposition)
        return codePoints;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return codePoints;
    const icu::UnicodeString source =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    const icu::UnicodeString result = nfc->normalize(source, status);
    if (U_FAILURE(status))
        return codePoints;
    std::string recoded;
    result.toUTF8String(recoded);
    return decodeUtf8(recoded);
}

// Expects a character for which directByte gave kUnknown. It appends one or more bytes, or none
// for an invisible character or a combining mark.
void appendFallback(char32_t c, std::string& out)
{
    if (const int near = nearByte(c); near != kUnknown) {
        if (near != kDrop)
            out += static_cast<char>(near);
        return;
    }
    // A mark still separate after composition is left out, and its base letter, already written,
    // stands alone.
    if (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GENERAL_CATEGORY) == U_NON_SPACING_MARK)
        return;
    // Compatibility decomposition keeps the printable part: ă -> a, ﬁ -> fi.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
    icu::UnicodeString decomposition;
    if (U_SUCCESS(status) && nfkd->getDecomposition(static_cast<UChar32>(c), decomposition)) {
        const icu::UnicodeString full = nfkd->normalize(decomposition, status);
        std::string printable;
        bool unknown = false;
        for (int32_t i = 0; U_SUCCESS(status) && i < full.length();) {
            const UChar32 part = full.char32At(i);
            // Characters beyond U+FFFF take two UTF-16 units, so the step depends on the
            // character.
            i += U16_LENGTH(part);
            const int byte = directByte(static_cast<char32_t>(part));
            if (byte >= 0)
                printable += static_cast<char>(byte);
            else if (byte == kUnknown && u_getIntPropertyValue(part, UCHAR_GENERAL_CATEGORY) != U_NON_SPACING_MARK)
                unknown = true;
        }
        // All or nothing: ⅓ decomposes to "1", U+2044 and "3", and as U+2044 has no byte the whole
        // becomes "?" rather than a misleading "13".
        if (U_SUCCESS(status) && !unknown && !printable.empty()) {
            out += printable;
            return;
        }
    }
    out += '?';
}

}  // namespace

std::string toWinAnsi(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    bool ascii = true;
    for (char c : utf8)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) {
        for (char c : utf8) {
            // Line breaks and tabs are control characters too and disappear, so text must be split
            // into lines before it comes here.
            if (directByte(static_cast<unsigned char>(c)) >= 0)
                out += c;
        }
        return out;
    }
    // An invalid sequence arrives as U+FFFD, for which no step finds a substitute, and so prints
    // as "?".
    for (char32_t c : composed(utf8, decodeUtf8(utf8))) {
        const int byte = directByte(c);
        if (byte >= 0)
            out += static_cast<char>(byte);
        else if (byte == kUnknown)
            appendFallback(c, out);
    }
    return out;
}

}  // namespace kerovane::pdf

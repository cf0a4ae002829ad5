#pragma once

#include <string>
#include <string_view>

namespace kerovane::sheets {

// How the bytes of a text file were written.
enum class TextEncoding { Utf8, Utf8WithBom, Utf16, Windows1252 };

struct DecodedText {
    std::string text;  // UTF-8, without byte-order mark
    TextEncoding encoding = TextEncoding::Utf8;
};

// The text of a file as UTF-8. A UTF-8 byte-order mark is dropped; a UTF-16
// one (little or big endian, as "Unicode text" is saved) decodes UTF-16;
// bytes that are valid UTF-8 stay as they are; anything else is read as
// Windows-1252, which is what a French spreadsheet program saves as "CSV".
// Never fails: an unpaired surrogate becomes U+FFFD, and the five bytes
// Windows-1252 leaves undefined become the C1 controls of the same value.
DecodedText decodeText(std::string_view bytes);

// Whether the bytes are well-formed UTF-8 (no overlong form, no surrogate,
// nothing above U+10FFFF).
bool isValidUtf8(std::string_view bytes);

std::string windows1252ToUtf8(std::string_view bytes);

// "UTF-8", "UTF-8 avec BOM", "UTF-16", "Windows-1252".
const char* encodingName(TextEncoding encoding);

// Appends the code point as UTF-8.
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace kerovane::sheets

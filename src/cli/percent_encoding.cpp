/*
 * Escapes text byte by byte for a query.
 */
#include "cli/percent_encoding.h"

namespace kerovane::cli {

std::string percentEncoded(const std::string& text)
{
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that c >> 4 stays within 0 to 15; "é" in UTF-8 gives %C3%A9.
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace kerovane::cli

/*
 * Breaks a request's path text into what the route handlers read: the route path, the decoded
 * query pairs and the record id. splitPath cuts the raw text first, and QueryParameters cuts its
 * query at "&" and "=" before formDecode touches either half, so an escaped separator such as
 * "%26" stays part of a value. formDecode works on bytes and hands its result to validUtf8,
 * because one character may be spread over several escapes. pathId reads the route path undecoded.
 */
#include "actions/request.h"

#include "common/text.h"
#include "common/values.h"

namespace kerovane::actions {

namespace {

// Appends U+FFFD for every maximal ill-formed part, so that a query such as
// "%FF" cannot put invalid UTF-8 into a JSON text later on.
std::string validUtf8(const std::string& bytes)
{
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(bytes.size());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        // Stays 0 for a byte that cannot begin a sequence (0x80 to 0xC1, 0xF5 to 0xFF). The
        // narrowed second byte keeps out overlong forms (E0, F0), surrogates (ED) and values above
        // U+10FFFF (F4).
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        }
        if (length == 0) {
            out += kReplacement;
            ++i;
            continue;
        }
        size_t j = i + 1;
        for (size_t k = 1; k < length && j < n; ++k, ++j) {
            const auto c = static_cast<unsigned char>(bytes[j]);
            const bool ok = k == 1 ? (c >= low && c <= high) : (c >= 0x80 && c <= 0xBF);
            if (!ok)
                break;
        }
        if (j - i == length)
            out.append(bytes, i, length);
        else
            out += kReplacement;
        // Resumes at the byte that broke the sequence, not after it, since it may begin a
        // character itself: E2 82 41 gives one U+FFFD, then "A". j is at least i + 1, so the loop
        // moves on.
        i = j;
    }
    return out;
}

std::string formDecode(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // "%2B" gives 2 * 16 + 11 = 43, a "+" that is skipped over and so not turned into a space.
        // A "%" without two hex digits after it is kept as it stands.
        if (c == '+') {
            bytes += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexDigitValue(text[i + 1]) >= 0 &&
                   hexDigitValue(text[i + 2]) >= 0) {
            bytes += static_cast<char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2]));
            i += 2;
        } else {
            bytes += c;
        }
    }
    return validUtf8(bytes);
}

}  // namespace

SplitPath splitPath(std::string_view path)
{
    const size_t first = path.find('?');
    if (first == std::string_view::npos)
        return {std::string(path), {}};
    const std::string_view rest = path.substr(first + 1);
    return {std::string(path.substr(0, first)), std::string(rest.substr(0, rest.find('?')))};
}

QueryParameters::QueryParameters(std::string_view queryText)
{
    while (!queryText.empty()) {
        const size_t amp = queryText.find('&');
        const std::string_view pair = queryText.substr(0, amp);
        queryText = amp == std::string_view::npos ? std::string_view{} : queryText.substr(amp + 1);
        if (pair.empty())
            continue;
        // The first "=" alone separates: "a=b=c" is "a" with "b=c". A name without "=" gets empty
        // text, so value() finds it instead of returning none.
        const size_t equals = pair.find('=');
        if (equals == std::string_view::npos)
            m_pairs.emplace_back(formDecode(pair), std::string());
        else
            m_pairs.emplace_back(formDecode(pair.substr(0, equals)), formDecode(pair.substr(equals + 1)));
    }
}

std::optional<std::string> QueryParameters::value(std::string_view name) const
{
    for (const auto& [key, text] : m_pairs)
        if (key == name)
            return text;
    return std::nullopt;
}

Json pathId(std::string_view routePath)
{
    std::string_view piece;
    size_t start = 0;
    // The leading "/" makes piece 0 empty: "/classes/12" gives "", "classes", "12". A start one
    // past the size means that no piece is left, while a start equal to the size is still a last,
    // empty piece.
    for (int index = 0; index <= 2; ++index) {
        if (start > routePath.size()) {
            piece = {};
            break;
        }
        const size_t slash = routePath.find('/', start);
        piece = routePath.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        start = slash == std::string_view::npos ? routePath.size() + 1 : slash + 1;
    }
    const Json text = std::string(piece);
    const std::optional<double> id = toNumber(&text, std::optional<double>());
    return id ? numberJson(*id) : Json(nullptr);
}

}  // namespace kerovane::actions

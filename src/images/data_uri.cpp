/*
 * Splits data URIs at their commas, reads the media type from the header and converts between
 * base64 payload and bytes. Both decoding functions build on splitDataUri and headerMediaType, but
 * decodeDataUri checks the header and answers none on failure, while dataUriToBytes skips that
 * check and throws. The views the splitting functions return point into the caller's text, which
 * must outlive them; the decoding functions copy the media type into a string of their own.
 */
#include "images/data_uri.h"

#include "common/base64.h"
#include "common/error.h"

namespace kerovane::images {

namespace {

// Only the text is folded to lower case, so the prefix must be given in lower case to match.
bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

}  // namespace

std::optional<DataUriParts> splitDataUri(std::string_view uri)
{
    const size_t comma = uri.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    std::string_view payload = uri.substr(comma + 1);
    // Without a second comma, find gives npos and substr keeps the whole payload.
    return DataUriParts{uri.substr(0, comma), payload.substr(0, payload.find(','))};
}

std::string_view headerMediaType(std::string_view header)
{
    const size_t colon = header.find(':');
    if (colon == std::string_view::npos)
        return {};
    const size_t semicolon = header.find(';', colon + 1);
    if (semicolon == std::string_view::npos)
        return {};
    return header.substr(colon + 1, semicolon - colon - 1);
}

std::optional<DataUriContent> decodeDataUri(std::string_view uri)
{
    const auto parts = splitDataUri(uri);
    if (!parts || !startsWithNoCase(parts->header, "data:"))
        return std::nullopt;
    // Only base64 payloads are stored; a percent-encoded one is not an image we keep.
    const size_t marker = parts->header.rfind(';');
    // The length test refuses longer words that merely begin with base64. In
    // "data:image/png;base64" the marker is at 14 and the size is 21, so 21 - 14 - 1 = 6.
    if (marker == std::string_view::npos || !startsWithNoCase(parts->header.substr(marker + 1), "base64") ||
        parts->header.size() - marker - 1 != 6)
        return std::nullopt;
    auto bytes = base64Decode(parts->payload);
    if (!bytes)
        return std::nullopt;
    return DataUriContent{std::string(headerMediaType(parts->header)), std::move(*bytes)};
}

DataUriContent dataUriToBytes(std::string_view dataUri)
{
    const auto parts = splitDataUri(dataUri);
    // A text without a comma takes the same error path as a bad payload, so parts is set once
    // bytes is.
    std::optional<std::string> bytes = parts ? base64Decode(parts->payload) : std::nullopt;
    if (!bytes)
        throw Error("Fichier illisible : son contenu base64 est invalide.");
    const std::string_view mediaType = headerMediaType(parts->header);
    return DataUriContent{mediaType.empty() ? std::string("application/pdf") : std::string(mediaType),
                          std::move(*bytes)};
}

std::string pdfDataUri(std::string_view pdfBytes)
{
    return "data:application/pdf;filename=generated.pdf;base64," + base64Encode(pdfBytes);
}

}  // namespace kerovane::images

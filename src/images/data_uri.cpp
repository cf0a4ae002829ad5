#include "images/data_uri.h"

#include "common/base64.h"

namespace kerovane::images {

namespace {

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

std::optional<DataUriContent> decodeDataUri(std::string_view uri)
{
    if (!startsWithNoCase(uri, "data:"))
        return std::nullopt;
    const size_t comma = uri.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    const std::string_view header = uri.substr(5, comma - 5);
    // Only base64 payloads are stored; a percent-encoded one is not an image we keep.
    const size_t marker = header.rfind(';');
    if (marker == std::string_view::npos || !startsWithNoCase(header.substr(marker + 1), "base64") ||
        header.size() - marker - 1 != 6)
        return std::nullopt;
    auto bytes = base64Decode(uri.substr(comma + 1));
    if (!bytes)
        return std::nullopt;
    return DataUriContent{std::string(header.substr(0, header.find(';'))), std::move(*bytes)};
}

std::string pdfDataUri(std::string_view pdfBytes)
{
    return "data:application/pdf;filename=generated.pdf;base64," + base64Encode(pdfBytes);
}

}  // namespace kerovane::images

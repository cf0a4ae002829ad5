#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kerovane::images {

struct DataUriContent {
    std::string mediaType;  // as written, possibly empty
    std::string bytes;
};

// The media type and bytes of a base64 data URI ("data:image/png;base64,...").
// nullopt when the text is not such a URI or its payload is not valid base64.
std::optional<DataUriContent> decodeDataUri(std::string_view uri);

// A PDF document as the data URI the bulletin bank stores:
// "data:application/pdf;filename=generated.pdf;base64," and the padded
// base64 of the bytes, without line breaks.
std::string pdfDataUri(std::string_view pdfBytes);

}  // namespace kerovane::images

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kerovane::images {

struct DataUriContent {
    std::string mediaType;
    std::string bytes;
};

// The two parts of a data URI as stored: the header before the first comma
// and the payload after it, up to a second comma if any (base64 text holds
// none). None when the text has no comma.
struct DataUriParts {
    std::string_view header;  // "data:image/png;base64"
    std::string_view payload;  // the base64 text
};
std::optional<DataUriParts> splitDataUri(std::string_view uri);

// The media type a header names: the text between its first ":" and the
// first ";" after it; empty when there is none.
std::string_view headerMediaType(std::string_view header);

// The media type (as written, possibly empty) and bytes of a base64 data URI
// ("data:image/png;base64,..."), or none when the text is not such a URI
// (percent-encoded payloads included) or its payload is not valid base64.
std::optional<DataUriContent> decodeDataUri(std::string_view uri);

// The bytes of a stored card or file, read leniently: the payload is decoded
// whatever the header says, and the media type is "application/pdf" when
// the header names none. Throws kerovane::Error "Fichier illisible : son
// contenu base64 est invalide." when the payload is not valid base64.
DataUriContent dataUriToBytes(std::string_view dataUri);

// A PDF document as the data URI the bulletin bank stores:
// "data:application/pdf;filename=generated.pdf;base64," and the padded
// base64 of the bytes, without line breaks.
std::string pdfDataUri(std::string_view pdfBytes);

}  // namespace kerovane::images

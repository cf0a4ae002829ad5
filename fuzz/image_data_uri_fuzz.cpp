// A picture as the pupils' photos and the school's logo arrive: a data URI,
// decoded and then decoded as an image, whole and reduced for a card. The
// same bytes are also handed to the image decoders as they are, so the
// fuzzer reaches the PNG and JPEG readers without having to write base64.
//
// A finding is a crash, a sanitizer report, or a decoded picture whose
// buffers do not match its declared size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "images/data_uri.h"
#include "images/image_decode.h"

using namespace kerovane;

namespace {

void decodeAndCheck(std::string_view bytes, std::string_view mediaType, int maxWidth, int maxHeight)
{
    const std::optional<images::RawImage> image = images::decodeImage(bytes, mediaType, maxWidth, maxHeight);
    if (!image)
        return;
    const auto pixels = static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height);
    const bool consistent = image->width > 0 && image->height > 0 && (image->channels == 1 || image->channels == 3) &&
                            image->pixels.size() == pixels * static_cast<std::size_t>(image->channels) &&
                            (image->alpha.empty() || image->alpha.size() == pixels) &&
                            (maxWidth <= 0 || image->width <= maxWidth) &&
                            (maxHeight <= 0 || image->height <= maxHeight);
    if (!consistent)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (const auto uri = images::decodeDataUri(input)) {
        decodeAndCheck(uri->bytes, uri->mediaType, 0, 0);
        decodeAndCheck(uri->bytes, uri->mediaType, 40, 50);
    } else {
        decodeAndCheck(input, "image/png", 0, 0);
        decodeAndCheck(input, "image/jpeg", 40, 50);
    }
    return 0;
}

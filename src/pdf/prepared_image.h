#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "images/image_decode.h"
#include "pdf/canvas.h"

namespace kerovane::pdf {

// A picture ready to embed: photographs as JPEG re-encoded from their
// decoded pixels, everything else as zlib-compressed 8-bit samples.
struct PreparedImage {
    int width = 0;
    int height = 0;
    int channels = 0;  // 1 (grey) or 3 (RGB)
    std::string jpeg;  // non-empty: DCT data, embedded as it is
    std::string pixels;  // FlateDecode data when jpeg is empty
    std::string alpha;  // FlateDecode opacity samples, empty when opaque
    uint64_t digest = 0;  // of all the above (pdf/digest.h): tells pictures apart cheaply
};

// The picture of a data URI decoded and reduced to at most maxWidth ×
// maxHeight pixels (ImageFit::Cover: first cropped around its centre to the
// proportions maxWidth : maxHeight), or null when it cannot be decoded. The
// last few results (failures included) are kept for the whole process, so
// the school logo printed on every card of a class is decoded once.
// Thread-safe.
std::shared_ptr<const PreparedImage> prepareImage(std::string_view dataUri, int maxWidth, int maxHeight,
                                                  ImageFit fit = ImageFit::Stretch);

// Forgets the kept results (tests and benchmarks measuring a first use).
void clearPreparedImages();

}  // namespace kerovane::pdf

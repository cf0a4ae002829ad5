#pragma once

#include <optional>
#include <string>

#include "images/image_decode.h"

namespace kerovane::images {

// Baseline JPEG of opaque grey or RGB pixels (the alpha plane is ignored),
// or nullopt when the encoder fails.
std::optional<std::string> encodeJpeg(const RawImage& image, int quality);

// PNG of grey or RGB pixels with their opacity when there is an alpha plane,
// or nullopt when the encoder fails.
std::optional<std::string> encodePng(const RawImage& image);

}  // namespace kerovane::images

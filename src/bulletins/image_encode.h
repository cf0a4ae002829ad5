#pragma once

#include <optional>
#include <string>

#include "bulletins/image_decode.h"

namespace kerovane::bulletins {

// Baseline JPEG of opaque grey or RGB pixels (the alpha plane is ignored),
// or nullopt when the encoder fails.
std::optional<std::string> encodeJpeg(const RawImage& image, int quality);

}  // namespace kerovane::bulletins

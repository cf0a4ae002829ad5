#pragma once

#include "images/image_decode.h"

namespace kerovane::images {

// The picture resampled down to width × height by averaging the source area
// each pixel covers (colours weighted by their opacity). Sizes must not be
// larger than the source's.
RawImage downscale(const RawImage& source, int width, int height);

// The largest part of the picture around its centre with the proportions
// width : height (both above 0); the picture itself when it has them.
RawImage cropToProportions(const RawImage& source, int width, int height);

}  // namespace kerovane::images

#pragma once

#include <string_view>

#include "images/image_decode.h"

namespace kerovane::images {

// The EXIF orientation a camera records instead of turning the pixels: 1 is
// upright; 3 upside down; 6 and 8 a quarter turn (a phone held upright
// stores its portrait as landscape pixels); 2, 4, 5 and 7 the mirrored forms.
// Read from the payload of a JPEG APP1 segment ("Exif\0\0" and the TIFF
// structure); 1 when it holds none or cannot be read.
int exifOrientation(std::string_view app1Payload);

// Whether showing a picture of this orientation swaps its width and height.
inline bool swapsSides(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

// The stored pixels turned (and mirrored) so that they show as the camera
// meant them; unknown orientations leave the picture as it is.
RawImage applyOrientation(RawImage stored, int orientation);

}  // namespace kerovane::images

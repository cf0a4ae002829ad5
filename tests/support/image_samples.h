#pragma once

#include <string>
#include <string_view>

#include "pdf/color.h"

namespace kerovane::test {

struct PngOptions {
    int bitDepth = 8;  // 8 or 16
    bool interlaced = false;
    bool alpha = false;  // RGBA, left half opaque and right half transparent
    bool grey = false;
};

// A PNG of one colour (grey uses the red component), written with libpng.
std::string makePng(int width, int height, pdf::Rgb color, PngOptions options = {});

// A PNG of 8-bit RGB pixels, rows from the top (width × height × 3 bytes).
std::string encodeRgbPng(int width, int height, std::string_view rgb);

// A baseline JPEG of one colour; `cmyk` writes an Adobe-style inverted CMYK file.
std::string makeJpeg(int width, int height, pdf::Rgb color, bool cmyk = false);

// A baseline JPEG of four quadrants: top left, top right, bottom left,
// bottom right, in that order.
std::string makeQuadrantJpeg(int width, int height, const pdf::Rgb (&quadrants)[4]);

// The JPEG with an APP1 segment right after its start marker holding EXIF
// data whose first directory records `orientation` (1 to 8), written
// big-endian ("MM") or little-endian ("II"), as cameras do.
std::string withExifOrientation(std::string_view jpeg, int orientation, bool bigEndian = true);

// "data:<type>;base64,<bytes>"
std::string imageDataUri(std::string_view mediaType, std::string_view bytes);

}  // namespace kerovane::test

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

// "data:<type>;base64,<bytes>"
std::string imageDataUri(std::string_view mediaType, std::string_view bytes);

}  // namespace kerovane::test

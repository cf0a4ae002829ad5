#pragma once

#include <string_view>

namespace kerovane::pdf {

// A colour as red, green and blue from 0 to 255.
struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// "#RRGGBB" or "#RGB" to a triple. Never fails: an empty text is black, and
// whatever follows the leading hexadecimal digits is ignored.
Rgb hexColorToRgb(std::string_view text);

}  // namespace kerovane::pdf

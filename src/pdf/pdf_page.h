#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pdf/paper.h"
#include "pdf/prepared_image.h"
#include "pdf/standard_fonts.h"

namespace kerovane::pdf {

// A picture placed on a page under a resource name of that page.
struct PageImage {
    std::string name;  // "Im1", "Im2"… in the order of first use on the page
    std::shared_ptr<const PreparedImage> image;
};

// One page drawn once, ready to go into any number of documents: a card's
// own one-page file and the class's printable document share it.
struct PdfPage {
    MediaBox box{};
    std::string content;  // the page's operators, FlateDecode-compressed
    uint8_t fonts = 0;  // bit i: Font(i) is used, under fontResourceName(Font(i))
    std::vector<PageImage> images;

    bool usesFont(Font font) const { return (fonts & (1u << static_cast<unsigned>(font))) != 0; }
};

// The resource name a font has on every page: "F1", "F2", "F3".
inline const char* fontResourceName(Font font)
{
    static constexpr const char* kNames[] = {"F1", "F2", "F3"};
    return kNames[static_cast<unsigned>(font)];
}

inline constexpr Font kStandardFonts[] = {Font::Helvetica, Font::HelveticaBold, Font::HelveticaBoldOblique};

}  // namespace kerovane::pdf

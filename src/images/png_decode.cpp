/*
 * Decodes a PNG into 8-bit grey or RGB samples, with opacity in a plane of its own. The header is
 * read first so that the dimensions can be checked before any pixel buffer is allocated; then the
 * output format is chosen and the pixels are read. A picture whose pixels are all opaque comes out
 * with an empty alpha plane, just like one without alpha.
 */
#include <png.h>

#include "images/image_decode.h"
#include "images/png_image_guard.h"

namespace kerovane::images {

// libpng's simplified API reports errors in the structure instead of
// aborting, expands palettes and low bit depths, strips 16-bit samples to 8
// and de-interlaces.
std::optional<RawImage> decodePng(std::string_view bytes)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    PngImageGuard guard{&image};
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return std::nullopt;
    // Widened before multiplying, since the product of two 32-bit sides can overflow 32 bits.
    if (image.width == 0 || image.height == 0 || static_cast<long long>(image.width) * image.height > kMaxImagePixels)
        return std::nullopt;
    const bool color = (image.format & PNG_FORMAT_FLAG_COLOR) != 0;
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // Keeps just the colour and alpha choices, so the output is plain 8-bit samples, not 16-bit
    // linear or colour-mapped ones. PNG_IMAGE_SIZE depends on this format, so the buffer is sized
    // afterwards.
    image.format = color ? (alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB) : (alpha ? PNG_FORMAT_GA : PNG_FORMAT_GRAY);
    std::vector<unsigned char> buffer(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr))
        return std::nullopt;

    RawImage out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.channels = color ? 3 : 1;
    if (!alpha) {
        out.pixels = std::move(buffer);
        return out;
    }
    const size_t count = static_cast<size_t>(out.width) * static_cast<size_t>(out.height);
    // Opacity follows the colour samples: in RGBA the stride is 4, so pixel 2 starts at byte 8 and
    // its opacity is byte 11.
    const size_t stride = static_cast<size_t>(out.channels) + 1;
    out.pixels.resize(count * static_cast<size_t>(out.channels));
    out.alpha.resize(count);
    bool opaque = true;
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* px = &buffer[i * stride];
        for (int c = 0; c < out.channels; ++c)
            out.pixels[i * static_cast<size_t>(out.channels) + static_cast<size_t>(c)] = px[c];
        out.alpha[i] = px[out.channels];
        opaque = opaque && px[out.channels] == 255;
    }
    if (opaque)
        out.alpha.clear();
    return out;
}

}  // namespace kerovane::images

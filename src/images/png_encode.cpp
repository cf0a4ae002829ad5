/*
 * Writes a grey or RGB raster, with or without an opacity plane, as a PNG in memory through
 * libpng's simplified API. The plane sizes are checked against the dimensions first, because
 * libpng receives a bare pointer and cannot check them. The image is then written twice: once to
 * learn the size, once into a string of that size.
 */
#include <png.h>

#include "images/image_encode.h"
#include "images/png_image_guard.h"

namespace kerovane::images {

std::optional<std::string> encodePng(const RawImage& image)
{
    if (image.width <= 0 || image.height <= 0 || (image.channels != 1 && image.channels != 3))
        return std::nullopt;
    const auto count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    const auto channels = static_cast<size_t>(image.channels);
    const bool alpha = !image.alpha.empty();
    if (image.pixels.size() != count * channels || (alpha && image.alpha.size() != count))
        return std::nullopt;

    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    PngImageGuard guard{&png};
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format =
        image.channels == 3 ? (alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB) : (alpha ? PNG_FORMAT_GA : PNG_FORMAT_GRAY);
    const unsigned char* samples = image.pixels.data();
    // Declared outside the branch because `samples` may point into it until the last write.
    std::vector<unsigned char> interleaved;
    if (alpha) {
        // The simplified API wants the opacity beside each pixel's colour.
        interleaved.resize(count * (channels + 1));
        for (size_t i = 0; i < count; ++i) {
            for (size_t c = 0; c < channels; ++c)
                interleaved[i * (channels + 1) + c] = image.pixels[i * channels + c];
            // With RGB, pixel 1's samples 3 to 5 land at 4 to 6 and its opacity at 7.
            interleaved[i * (channels + 1) + channels] = image.alpha[i];
        }
        samples = interleaved.data();
    }
    // A null destination makes libpng only report the bytes needed. The zero stride means rows are
    // packed without padding.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, samples, 0, nullptr) || size == 0)
        return std::nullopt;
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, samples, 0, nullptr))
        return std::nullopt;
    // The second call sets `size` to the bytes really written, so the string is cut to that.
    out.resize(size);
    return out;
}

}  // namespace kerovane::images

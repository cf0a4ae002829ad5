/*
 * Reads the orientation tag from a JPEG's EXIF block with libexif, and rebuilds a raster so that
 * it is upright without the tag. Rebuilding walks the upright picture in row order and asks
 * SourceOf which stored pixel belongs at each place, so each output pixel is written once. Colour
 * samples and the separate opacity plane move by the same mapping.
 */
#include "images/orientation.h"

#include <libexif/exif-data.h>

#include <memory>

namespace kerovane::images {

namespace {

struct ExifDataFree {
    void operator()(ExifData* data) const { exif_data_unref(data); }
};

// Where the upright picture's pixel (x, y) is in the stored one, whose width
// and height are `width` and `height`.
struct SourceOf {
    int orientation;
    int width;
    int height;

    std::pair<int, int> operator()(int x, int y) const
    {
        switch (orientation) {
        case 2:
            return {width - 1 - x, y};
        case 3:
            return {width - 1 - x, height - 1 - y};
        case 4:
            return {x, height - 1 - y};
        case 5:
            return {y, x};
        // A stored 4 by 3 picture becomes 3 by 4 here: upright (0, 0) comes from stored (0, 2),
        // the bottom left corner, and upright (2, 3) from stored (3, 0), the top right.
        case 6:
            return {y, height - 1 - x};
        case 7:
            return {width - 1 - y, height - 1 - x};
        case 8:
            return {width - 1 - y, x};
        default:
            return {x, y};
        }
    }
};

}  // namespace

int exifOrientation(std::string_view app1Payload)
{
    // The length is given because the text ends in two NUL bytes, which a plain literal conversion
    // would cut off. A payload shorter than six bytes yields a shorter prefix and so does not
    // match.
    constexpr std::string_view kExifHeader("Exif\0\0", 6);
    if (app1Payload.substr(0, kExifHeader.size()) != kExifHeader)
        return 1;
    const std::unique_ptr<ExifData, ExifDataFree> data(exif_data_new());
    if (!data)
        return 1;
    // Only read: nothing is to be added or corrected, and maker notes (each
    // brand's own blocks) are not needed.
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_set_option(data.get(), EXIF_DATA_OPTION_DONT_CHANGE_MAKER_NOTE);
    exif_data_load_data(data.get(), reinterpret_cast<const unsigned char*>(app1Payload.data()),
                        static_cast<unsigned int>(app1Payload.size()));
    // The entry belongs to `data` and is not released here; it stays valid as long as `data` does.
    ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || !entry->data || entry->size < 2)
        return 1;
    // The block states its own byte order. The bytes 00 06 mean 6 in big-endian order but 1536 in
    // little-endian, which the range check would turn into 1.
    const int orientation = exif_get_short(entry->data, exif_data_get_byte_order(data.get()));
    return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

RawImage applyOrientation(RawImage stored, int orientation)
{
    if (orientation < 2 || orientation > 8 || stored.width <= 0 || stored.height <= 0)
        return stored;
    RawImage out;
    out.source = stored.source;
    out.channels = stored.channels;
    // Both sides are taken from `stored`, and the mapping below is given the stored sides too, not
    // the swapped ones.
    out.width = swapsSides(orientation) ? stored.height : stored.width;
    out.height = swapsSides(orientation) ? stored.width : stored.height;
    const auto channels = static_cast<size_t>(stored.channels);
    const auto storedWidth = static_cast<size_t>(stored.width);
    out.pixels.resize(stored.pixels.size());
    if (!stored.alpha.empty())
        out.alpha.resize(stored.alpha.size());
    const SourceOf sourceOf{orientation, stored.width, stored.height};
    size_t to = 0;
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x, ++to) {
            const auto [sx, sy] = sourceOf(x, y);
            // The stored width is the row length here even when the sides swap: with orientation 6
            // on a 4 by 3 picture, upright (1, 0) maps to stored (0, 1), which is pixel 4.
            const size_t from = static_cast<size_t>(sy) * storedWidth + static_cast<size_t>(sx);
            for (size_t c = 0; c < channels; ++c)
                out.pixels[to * channels + c] = stored.pixels[from * channels + c];
            if (!stored.alpha.empty())
                out.alpha[to] = stored.alpha[from];
        }
    }
    return out;
}

}  // namespace kerovane::images

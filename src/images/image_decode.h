#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace kerovane::images {

enum class ImageFormat { Png, Jpeg };

// Decoded pixels, 8 bits per sample, rows from the top.
struct RawImage {
    ImageFormat source = ImageFormat::Png;
    int width = 0;
    int height = 0;
    int channels = 0;  // 1 (grey) or 3 (RGB)
    std::vector<unsigned char> pixels;  // width × height × channels
    std::vector<unsigned char> alpha;  // width × height, empty when fully opaque
};

// The size of a picture as it shows: for a JPEG with an EXIF orientation of
// a quarter turn, the stored width and height swapped.
struct ImageSize {
    int width = 0;
    int height = 0;
    bool operator==(const ImageSize&) const = default;
};

// The format the bytes show (PNG signature, JPEG FF D8 FF); only when they
// show neither, the media type: JPEG when it names image/jpeg or image/jpg
// in any letter case, PNG otherwise.
ImageFormat sniffImageFormat(std::string_view bytes, std::string_view mediaType);

// Decoded pictures never exceed this many pixels; a larger declared size is
// refused before anything is allocated.
inline constexpr long long kMaxImagePixels = 25'000'000;

// Decodes PNG (any bit depth, palette, interlacing, transparency) or JPEG
// (grey, RGB, CMYK) into RawImage. Corrupt, truncated or oversized data
// gives nullopt; nothing is printed and nothing aborts.
//
// When maxWidth and maxHeight are given (> 0), the picture is reduced so that
// neither side exceeds them; it is never enlarged.
std::optional<RawImage> decodeImage(std::string_view bytes, std::string_view mediaType, int maxWidth = 0,
                                    int maxHeight = 0);

// The picture as a photo fills a frame of width × height without distortion:
// cropped around its centre to the proportions width : height, then reduced
// so that neither side exceeds the frame's (never enlarged). Fails as
// decodeImage does.
std::optional<RawImage> decodeImageFilling(std::string_view bytes, std::string_view mediaType, int width, int height);

// The picture as it fits inside maxWidth × maxHeight with its proportions
// kept (never enlarged). Fails as decodeImage does.
std::optional<RawImage> decodeImageWithin(std::string_view bytes, std::string_view mediaType, int maxWidth,
                                          int maxHeight);

// The size the picture shows at, read from its header alone (no pixel is
// decoded); none when the bytes hold no PNG or JPEG header.
std::optional<ImageSize> imageSize(std::string_view bytes, std::string_view mediaType);

// The same for the picture of a base64 data URI. Only the start of the
// payload is decoded when the header lies there, as it does in the pictures
// this program stores, so measuring a large picture costs little.
std::optional<ImageSize> dataUriImageSize(std::string_view dataUri);

// The width and height of width × height reduced to fit inside maxWidth ×
// maxHeight with its proportions kept (each side at least 1); the size itself
// when it already fits.
ImageSize fittedSize(ImageSize size, int maxWidth, int maxHeight);

std::optional<RawImage> decodePng(std::string_view bytes);

// `minWidth`/`minHeight` let the decoder skip detail cheaply (DCT scaling):
// the result keeps at least that size, or the full size when smaller.
// `minWidth`/`minHeight` are the upright picture's: an EXIF orientation is
// applied to the pixels, which come out as the camera meant them to show.
std::optional<RawImage> decodeJpeg(std::string_view bytes, int minWidth = 0, int minHeight = 0);
std::optional<ImageSize> jpegSize(std::string_view bytes);

}  // namespace kerovane::images

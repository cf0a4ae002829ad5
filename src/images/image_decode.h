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

std::optional<RawImage> decodePng(std::string_view bytes);

// `minWidth`/`minHeight` let the decoder skip detail cheaply (DCT scaling):
// the result keeps at least that size, or the full size when smaller.
std::optional<RawImage> decodeJpeg(std::string_view bytes, int minWidth = 0, int minHeight = 0);

}  // namespace kerovane::images

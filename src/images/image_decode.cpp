/*
 * Picks the PNG or JPEG decoder from the bytes and brings the decoded picture down to the size a
 * caller needs. The JPEG decoder receives the wanted size as a lower bound and may return
 * something larger, and the PNG decoder takes no size, so downscale finishes the work in both
 * cases. Targets are capped at the decoded size, which keeps small pictures from being enlarged.
 * The measuring functions read the header only, and decodeImageWithin relies on them to fix its
 * target before decoding.
 */
#include "images/image_decode.h"

#include <algorithm>
#include <cmath>

#include "common/base64.h"
#include "common/text.h"
#include "images/data_uri.h"
#include "images/image_scale.h"

namespace kerovane::images {

ImageFormat sniffImageFormat(std::string_view bytes, std::string_view mediaType)
{
    // On short input substr returns what there is, so empty bytes match neither signature and the
    // media type decides.
    if (bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1A\n", 8))
        return ImageFormat::Png;
    if (bytes.substr(0, 3) == "\xFF\xD8\xFF")
        return ImageFormat::Jpeg;
    const std::string type = lowerCase(mediaType);
    if (type.find("image/jpeg") != std::string::npos || type.find("image/jpg") != std::string::npos)
        return ImageFormat::Jpeg;
    return ImageFormat::Png;
}

std::optional<RawImage> decodeImage(std::string_view bytes, std::string_view mediaType, int maxWidth, int maxHeight)
{
    std::optional<RawImage> image = sniffImageFormat(bytes, mediaType) == ImageFormat::Jpeg
                                        ? decodeJpeg(bytes, maxWidth, maxHeight)
                                        : decodePng(bytes);
    // Each side is capped on its own, so proportions can change: 4000 × 1000 limited to 1000 ×
    // 1000 becomes 1000 × 1000. decodeImageWithin keeps them.
    if (image && maxWidth > 0 && maxHeight > 0 && (image->width > maxWidth || image->height > maxHeight))
        image = downscale(*image, std::min(image->width, maxWidth), std::min(image->height, maxHeight));
    return image;
}

std::optional<RawImage> decodeImageFilling(std::string_view bytes, std::string_view mediaType, int width, int height)
{
    if (width <= 0 || height <= 0)
        return decodeImage(bytes, mediaType);
    // Decoded at least as large as the frame, the cropped part still is.
    std::optional<RawImage> image =
        sniffImageFormat(bytes, mediaType) == ImageFormat::Jpeg ? decodeJpeg(bytes, width, height) : decodePng(bytes);
    if (!image)
        return image;
    // Cropping comes first so that the reduction does not distort: a 400 × 300 PNG for a 100 × 100
    // frame is cropped to 300 × 300, then reduced to 100 × 100.
    image = cropToProportions(*image, width, height);
    if (image->width > width || image->height > height)
        image = downscale(*image, std::min(image->width, width), std::min(image->height, height));
    return image;
}

ImageSize fittedSize(ImageSize size, int maxWidth, int maxHeight)
{
    if (size.width <= maxWidth && size.height <= maxHeight)
        return size;
    // The tighter side sets the scale: 4000 × 3000 inside 800 × 800 gives min(0.2, 0.267) = 0.2,
    // hence 800 × 600. The clamp keeps a very thin side at 1 instead of 0 and needs both limits to
    // be at least 1.
    const double scale =
        std::min(static_cast<double>(maxWidth) / size.width, static_cast<double>(maxHeight) / size.height);
    return {std::clamp(static_cast<int>(std::lround(size.width * scale)), 1, maxWidth),
            std::clamp(static_cast<int>(std::lround(size.height * scale)), 1, maxHeight)};
}

std::optional<RawImage> decodeImageWithin(std::string_view bytes, std::string_view mediaType, int maxWidth,
                                          int maxHeight)
{
    if (maxWidth <= 0 || maxHeight <= 0)
        return decodeImage(bytes, mediaType);
    const std::optional<ImageSize> size = imageSize(bytes, mediaType);
    if (!size)
        return std::nullopt;
    // The fitted size, not the limits, goes to the decoder and to downscale, since capping each
    // side at the limits would lose the proportions.
    const ImageSize fitted = fittedSize(*size, maxWidth, maxHeight);
    std::optional<RawImage> image = sniffImageFormat(bytes, mediaType) == ImageFormat::Jpeg
                                        ? decodeJpeg(bytes, fitted.width, fitted.height)
                                        : decodePng(bytes);
    if (image && (image->width > fitted.width || image->height > fitted.height))
        image = downscale(*image, std::min(image->width, fitted.width), std::min(image->height, fitted.height));
    return image;
}

namespace {

uint32_t big32(std::string_view bytes, size_t at)
{
    uint32_t value = 0;
    // Most significant byte first: 00 00 01 00 gives 256. The unsigned cast stops bytes from 0x80
    // up from being sign-extended into the higher bits. The caller guarantees four bytes from the
    // offset.
    for (size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

}  // namespace

std::optional<ImageSize> imageSize(std::string_view bytes, std::string_view mediaType)
{
    if (sniffImageFormat(bytes, mediaType) == ImageFormat::Jpeg)
        return jpegSize(bytes);
    // Signature, then the IHDR chunk: length, type, width, height.
    if (bytes.size() < 24 || bytes.substr(0, 8) != std::string_view("\x89PNG\r\n\x1A\n", 8) ||
        bytes.substr(12, 4) != "IHDR")
        return std::nullopt;
    const uint32_t width = big32(bytes, 16);
    const uint32_t height = big32(bytes, 20);
    // Both values must fit a positive int for the casts below. The pixel limit is not applied
    // here, so a measured picture may still be refused by decoding.
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return std::nullopt;
    return ImageSize{static_cast<int>(width), static_cast<int>(height)};
}

std::optional<ImageSize> dataUriImageSize(std::string_view dataUri)
{
    const auto parts = splitDataUri(dataUri);
    if (!parts)
        return std::nullopt;
    // A header lies in the first kilobytes unless a large EXIF block (a
    // camera's thumbnail) comes first; then the whole picture is read.
    constexpr size_t kStart = 16 * 1024;
    if (parts->payload.size() > kStart) {
        // The cut at 16384 characters is a multiple of 4, so unbroken base64 is split between
        // groups and yields 12288 bytes. A failure here is not final: the whole payload is tried
        // next.
        if (const auto start = base64Decode(parts->payload.substr(0, kStart)))
            if (const auto size = imageSize(*start, headerMediaType(parts->header)))
                return size;
    }
    const auto content = decodeDataUri(dataUri);
    if (!content)
        return std::nullopt;
    return imageSize(content->bytes, content->mediaType);
}

}  // namespace kerovane::images

#include "images/image_decode.h"

#include "common/text.h"
#include "images/image_scale.h"

namespace kerovane::images {

ImageFormat sniffImageFormat(std::string_view bytes, std::string_view mediaType)
{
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
    image = cropToProportions(*image, width, height);
    if (image->width > width || image->height > height)
        image = downscale(*image, std::min(image->width, width), std::min(image->height, height));
    return image;
}

}  // namespace kerovane::images

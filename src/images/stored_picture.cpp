/*
 * Turns a chosen picture file into the bytes and media type to be stored. The picture is decoded
 * within the longest side its use allows; a PNG logo then stays PNG, while everything else is laid
 * on white and encoded as JPEG.
 */
#include "images/stored_picture.h"

#include "common/base64.h"
#include "images/image_decode.h"
#include "images/image_encode.h"

namespace kerovane::images {

namespace {

// A photo has no transparency: what was transparent shows as white paper.
void flattenOnWhite(RawImage& image)
{
    if (image.alpha.empty())
        return;
    const auto channels = static_cast<size_t>(image.channels);
    for (size_t i = 0; i < image.alpha.size(); ++i) {
        const unsigned opacity = image.alpha[i];
        for (size_t c = 0; c < channels; ++c) {
            unsigned char& sample = image.pixels[i * channels + c];
            // Blends with white, adding 127 to round to the nearest value. Sample 100 at opacity
            // 128 gives (12800 + 32385 + 127) / 255 = 177; opacity 0 gives 255 and opacity 255
            // leaves the sample unchanged.
            sample = static_cast<unsigned char>((sample * opacity + 255 * (255 - opacity) + 127) / 255);
        }
    }
    image.alpha.clear();
}

}  // namespace

std::string StoredPicture::dataUri() const
{
    return "data:" + mediaType + ";base64," + base64Encode(bytes);
}

std::optional<StoredPicture> pictureToStore(std::string_view bytes, std::string_view mediaType, PictureUse use)
{
    const ImageFormat format = sniffImageFormat(bytes, mediaType);
    const int longSide = use == PictureUse::Photo ? kPhotoLongSide : kLogoLongSide;
    std::optional<RawImage> image = decodeImageWithin(bytes, mediaType, longSide, longSide);
    if (!image)
        return std::nullopt;
    if (use == PictureUse::Logo && format == ImageFormat::Png) {
        const std::optional<ImageSize> size = imageSize(bytes, mediaType);
        // Equal sizes mean that decoding did not reduce the picture, so the given bytes are kept.
        // If the size cannot be read, the logo is encoded anew.
        if (size && size->width == image->width && size->height == image->height)
            return StoredPicture{"image/png", std::string(bytes)};
        auto png = encodePng(*image);
        if (!png)
            return std::nullopt;
        return StoredPicture{"image/png", std::move(*png)};
    }
    // encodeJpeg reads only the colour samples and ignores opacity, so the blending has to come
    // first.
    flattenOnWhite(*image);
    auto jpeg = encodeJpeg(*image, kStoredJpegQuality);
    if (!jpeg)
        return std::nullopt;
    return StoredPicture{"image/jpeg", std::move(*jpeg)};
}

}  // namespace kerovane::images

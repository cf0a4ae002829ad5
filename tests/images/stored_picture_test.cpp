// A chosen picture is kept at the size it can ever be printed at.
#include <gtest/gtest.h>

#include <string>

#include "images/image_decode.h"
#include "images/stored_picture.h"
#include "support/image_samples.h"

namespace {

using namespace kerovane::images;
using kerovane::pdf::Rgb;
using kerovane::test::makePng;
using kerovane::test::makeQuadrantJpeg;
using kerovane::test::PngOptions;
using kerovane::test::withExifOrientation;

constexpr Rgb kRed{220, 30, 30}, kGreen{30, 200, 60}, kBlue{40, 60, 220}, kYellow{240, 220, 40};
constexpr Rgb kQuadrants[4] = {kRed, kGreen, kBlue, kYellow};

bool hasExif(const std::string& bytes)
{
    // The length 6 is given because the two zero bytes would otherwise end the literal after
    // "Exif", and those four letters alone would match.
    return bytes.find(std::string("Exif\0\0", 6)) != std::string::npos;
}

TEST(StoredPicture, APhoneStyleJpegIsStoredUprightReducedAndWithoutExif)
{
    // 2000 × 1000 pixels lying on their side: upright 1000 × 2000.
    const std::string phone = withExifOrientation(makeQuadrantJpeg(2000, 1000, kQuadrants), 6);
    // The upright long side is 2000. A photo comes down to 800, so 1000 becomes 400; a logo comes
    // down to 1200, so 1000 becomes 600.
    for (const auto& [use, width, height] : {std::tuple{PictureUse::Photo, 400, 800}, {PictureUse::Logo, 600, 1200}}) {
        SCOPED_TRACE(use == PictureUse::Photo ? "photo" : "logo");
        const auto stored = pictureToStore(phone, "image/jpeg", use);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->mediaType, "image/jpeg");
        // The pixels are already turned, so a surviving orientation 6 would make a viewer turn
        // them a second time.
        EXPECT_FALSE(hasExif(stored->bytes));
        const auto image = decodeJpeg(stored->bytes);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->width, width);
        EXPECT_EQ(image->height, height);
        // Turned clockwise: the stored bottom left (blue) now shows top left.
        const size_t topLeft = (static_cast<size_t>(height / 4) * static_cast<size_t>(width) + width / 4) * 3;
        // For the photo this is row 200, column 100. Unturned, the red quadrant would be here,
        // with blue at 30 instead of 220; 12 levels are left for JPEG loss.
        EXPECT_NEAR(image->pixels[topLeft + 2], kBlue.b, 12);
        EXPECT_NEAR(image->pixels[topLeft], kBlue.r, 12);
    }
}

TEST(StoredPicture, PngLogosStayPngWithTheirTransparencyAndAreKeptWhenSmall)
{
    PngOptions transparent;
    transparent.alpha = true;  // left half opaque, right half transparent
    const std::string wide = makePng(3000, 1000, {10, 90, 160}, transparent);
    const auto reduced = pictureToStore(wide, "image/png", PictureUse::Logo);
    ASSERT_TRUE(reduced.has_value());
    EXPECT_EQ(reduced->mediaType, "image/png");
    const auto image = decodePng(reduced->bytes);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, kLogoLongSide);
    EXPECT_EQ(image->height, 400);
    ASSERT_FALSE(image->alpha.empty());
    // Alpha holds one byte per pixel, so both samples lie in the first row, far from the middle
    // where scaling may blend the two halves.
    EXPECT_EQ(image->alpha[10], 255);
    EXPECT_EQ(image->alpha[kLogoLongSide - 10], 0);

    const std::string small = makePng(300, 100, {10, 90, 160}, transparent);
    const auto kept = pictureToStore(small, "image/png", PictureUse::Logo);
    ASSERT_TRUE(kept.has_value());
    // 300 pixels is under the limit, so the bytes come back unchanged rather than encoded again.
    EXPECT_EQ(kept->bytes, small);
    EXPECT_EQ(kept->dataUri().rfind("data:image/png;base64,", 0), 0u);
}

TEST(StoredPicture, APhotoIsAlwaysAJpegOnWhite)
{
    PngOptions transparent;
    transparent.alpha = true;
    const auto stored = pictureToStore(makePng(100, 50, {200, 0, 0}, transparent), "image/png", PictureUse::Photo);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->mediaType, "image/jpeg");
    const auto image = decodeJpeg(stored->bytes);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 100);
    // Row 25 of 50, columns 10 and 90 of 100: one sample in each half. Green tells them apart,
    // near 0 in the red and near 255 on white.
    const size_t left = (25 * 100 + 10) * 3, right = (25 * 100 + 90) * 3;
    EXPECT_NEAR(image->pixels[left], 200, 8);
    EXPECT_NEAR(image->pixels[left + 1], 0, 8);
    EXPECT_NEAR(image->pixels[right + 1], 255, 8);  // transparent: white paper
}

TEST(StoredPicture, WhatIsNoPictureIsRefused)
{
    const std::string png = makePng(20, 20, {1, 2, 3});
    // The cut PNG keeps its signature and header, which fill the first 33 bytes, so its refusal
    // has to come from the picture data.
    for (const std::string& bytes : {std::string("GIF89a..."), png.substr(0, 60), std::string()}) {
        EXPECT_FALSE(pictureToStore(bytes, "image/png", PictureUse::Photo).has_value());
        EXPECT_FALSE(pictureToStore(bytes, "image/png", PictureUse::Logo).has_value());
    }
}

}  // namespace

/*
 * Tests fitting a picture to a frame's proportions, first on raw pixels and then from encoded
 * bytes. The crop test fills pixels with values that encode their position, so it can tell exactly
 * which part was kept, with and without an alpha plane. The decoding test checks only sizes: the
 * picture is cropped to the frame's shape, then reduced if it is larger, but never enlarged.
 */
#include <gtest/gtest.h>

#include <string>

#include "images/image_decode.h"
#include "images/image_scale.h"
#include "support/image_samples.h"

namespace {

using namespace kerovane::images;

// Each pixel's grey value tells where it came from: 16 × row + column.
RawImage numbered(int width, int height, bool withAlpha)
{
    // Values stay unique and within a byte while the width is at most 16 and the height at most
    // 16. Alpha holds the complement, so mixing up the two planes would show.
    RawImage image;
    image.width = width;
    image.height = height;
    image.channels = 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            image.pixels.push_back(static_cast<unsigned char>(16 * y + x));
            if (withAlpha)
                image.alpha.push_back(static_cast<unsigned char>(255 - (16 * y + x)));
        }
    return image;
}

TEST(CropToProportions, KeepsTheLargestCentredPartWithTheFramesProportions)
{
    struct Case {
        const char* name;
        int width, height;  // of the picture
        int frameWidth, frameHeight;
        int left, top, outWidth, outHeight;  // expected part
    };
    // The frame gives only a ratio: 10 × 4 into 24 × 24 keeps a 4 × 4 part. The margin is halved
    // rounding down, so 5 × 8 into a square has 3 spare rows, 1 above and 2 below. For 1 × 12 into
    // 3:1 the height would be a third of a pixel; it is raised to 1, with top at (12 - 1) / 2 = 5.
    const Case cases[] = {
        {"portrait into a square", 4, 10, 1, 1, 0, 3, 4, 4},
        {"landscape into a square", 10, 4, 24, 24, 3, 0, 4, 4},
        {"square into a wide frame", 8, 8, 2, 1, 0, 2, 8, 4},
        {"odd margin leans up and left", 5, 8, 1, 1, 0, 1, 5, 5},
        {"already in proportion", 6, 3, 2, 1, 0, 0, 6, 3},
        {"a one-pixel line still gives a pixel", 1, 12, 3, 1, 0, 5, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool withAlpha : {false, true}) {
            const RawImage out = cropToProportions(numbered(c.width, c.height, withAlpha), c.frameWidth, c.frameHeight);
            // ASSERT, because the loops below index both planes using these sizes.
            ASSERT_EQ(out.width, c.outWidth);
            ASSERT_EQ(out.height, c.outHeight);
            ASSERT_EQ(out.pixels.size(), static_cast<size_t>(c.outWidth * c.outHeight));
            ASSERT_EQ(out.alpha.size(), withAlpha ? out.pixels.size() : 0u);
            for (int y = 0; y < out.height; ++y)
                for (int x = 0; x < out.width; ++x) {
                    const auto at = static_cast<size_t>(y * out.width + x);
                    // Same formula as numbered, shifted by the crop: for 4 × 10 into a square, the
                    // first output pixel must be 16 × 3 + 0 = 48.
                    const int source = 16 * (c.top + y) + c.left + x;
                    EXPECT_EQ(out.pixels[at], source) << x << "," << y;
                    if (withAlpha) {
                        EXPECT_EQ(out.alpha[at], 255 - source) << x << "," << y;
                    }
                }
        }
    }
}

TEST(DecodeImageFilling, APortraitPhotoComesOutInTheFramesProportionsNeverEnlarged)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* mediaType;
        int frameWidth, frameHeight;
        int outWidth, outHeight;
    };
    // 60 × 100 is cropped to 60 × 60 before shrinking to 24 × 24, and 90 × 30 to 15 × 30 before 10
    // × 20. The 12 × 30 picture is only cropped, to 12 × 12, because the frame is larger.
    const Case cases[] = {
        {"JPEG portrait, reduced", kerovane::test::makeJpeg(60, 100, {90, 90, 90}), "image/jpeg", 24, 24, 24, 24},
        {"PNG portrait, reduced", kerovane::test::makePng(60, 100, {90, 90, 90}), "image/png", 30, 30, 30, 30},
        {"PNG smaller than the frame", kerovane::test::makePng(12, 30, {90, 90, 90}), "image/png", 100, 100, 12, 12},
        {"PNG landscape into a tall frame", kerovane::test::makePng(90, 30, {1, 2, 3}), "image/png", 10, 20, 10, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = decodeImageFilling(c.bytes, c.mediaType, c.frameWidth, c.frameHeight);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->width, c.outWidth);
        EXPECT_EQ(image->height, c.outHeight);
    }
    EXPECT_FALSE(decodeImageFilling("not a picture", "image/png", 24, 24).has_value());
}

}  // namespace

// Phones store a portrait as landscape pixels and record how to turn them in
// the EXIF orientation; every picture comes out of the decoder upright.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "images/data_uri.h"
#include "images/image_decode.h"
#include "support/image_samples.h"

namespace {

using namespace kerovane::images;
using kerovane::pdf::Rgb;
using kerovane::test::imageDataUri;
using kerovane::test::makeQuadrantJpeg;
using kerovane::test::withExifOrientation;

constexpr Rgb kRed{220, 30, 30}, kGreen{30, 200, 60}, kBlue{40, 60, 220}, kYellow{240, 220, 40};
// As stored: red top left, green top right, blue bottom left, yellow bottom right.
constexpr Rgb kStored[4] = {kRed, kGreen, kBlue, kYellow};
constexpr int kStoredWidth = 48;
constexpr int kStoredHeight = 32;

Rgb pixelAt(const RawImage& image, int x, int y)
{
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 3;
    return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
}

bool near(const Rgb& a, const Rgb& b)
{
    return std::abs(a.r - b.r) <= 12 && std::abs(a.g - b.g) <= 12 && std::abs(a.b - b.b) <= 12;
}

// The colours at the centres of the four quadrants, in reading order.
void expectQuadrants(const RawImage& image, const Rgb (&expected)[4])
{
    const int xs[2] = {image.width / 4, image.width * 3 / 4};
    const int ys[2] = {image.height / 4, image.height * 3 / 4};
    const char* names[4] = {"top left", "top right", "bottom left", "bottom right"};
    for (int q = 0; q < 4; ++q) {
        const Rgb got = pixelAt(image, xs[q % 2], ys[q / 2]);
        EXPECT_TRUE(near(got, expected[q])) << names[q] << ": " << got.r << "," << got.g << "," << got.b;
    }
}

// How each orientation shows the stored quadrants, read from the EXIF
// definitions (where the stored first row and first column are seen).
struct OrientationCase {
    int orientation;
    Rgb upright[4];  // top left, top right, bottom left, bottom right as shown
};
const OrientationCase kCases[] = {
    {1, {kRed, kGreen, kBlue, kYellow}},  // as stored
    {2, {kGreen, kRed, kYellow, kBlue}},  // mirrored left to right
    {3, {kYellow, kBlue, kGreen, kRed}},  // upside down
    {4, {kBlue, kYellow, kRed, kGreen}},  // mirrored top to bottom
    {5, {kRed, kBlue, kGreen, kYellow}},  // first row down the left side
    {6, {kBlue, kRed, kYellow, kGreen}},  // a quarter turn clockwise: a phone held upright
    {7, {kYellow, kGreen, kBlue, kRed}},  // first row up the right side
    {8, {kGreen, kYellow, kRed, kBlue}},  // a quarter turn anticlockwise
};

TEST(ExifOrientation, EveryOrientationDecodesUprightInBothByteOrders)
{
    const std::string stored = makeQuadrantJpeg(kStoredWidth, kStoredHeight, kStored);
    for (const bool bigEndian : {true, false}) {
        for (const auto& c : kCases) {
            SCOPED_TRACE("orientation " + std::to_string(c.orientation) + (bigEndian ? " MM" : " II"));
            const std::string jpeg = withExifOrientation(stored, c.orientation, bigEndian);
            const auto image = decodeJpeg(jpeg);
            ASSERT_TRUE(image.has_value());
            const bool turned = c.orientation >= 5;
            EXPECT_EQ(image->width, turned ? kStoredHeight : kStoredWidth);
            EXPECT_EQ(image->height, turned ? kStoredWidth : kStoredHeight);
            expectQuadrants(*image, c.upright);
            // The header alone tells the same size, as the data URI does.
            EXPECT_EQ(imageSize(jpeg, "image/jpeg"), (ImageSize{image->width, image->height}));
            EXPECT_EQ(dataUriImageSize(imageDataUri("image/jpeg", jpeg)), (ImageSize{image->width, image->height}));
        }
    }
}

// The decoder skips detail against the upright sizes asked for: a portrait
// stored lying down is never decoded narrower than its frame.
TEST(ExifOrientation, ReducedDecodingsOfATurnedPhotoKeepTheFramesSize)
{
    const std::string jpeg = withExifOrientation(makeQuadrantJpeg(640, 480, kStored), 6);
    // Upright 480 × 640: at a half 240 × 320 still covers 200 × 300, at a
    // quarter it would not.
    const auto dct = decodeJpeg(jpeg, 200, 300);
    ASSERT_TRUE(dct.has_value());
    EXPECT_EQ(dct->width, 240);
    EXPECT_EQ(dct->height, 320);
    expectQuadrants(*dct, kCases[5].upright);

    const auto filled = decodeImageFilling(jpeg, "image/jpeg", 90, 120);
    ASSERT_TRUE(filled.has_value());
    EXPECT_EQ(filled->width, 90);
    EXPECT_EQ(filled->height, 120);
    expectQuadrants(*filled, kCases[5].upright);

    const auto within = decodeImageWithin(jpeg, "image/jpeg", 300, 300);
    ASSERT_TRUE(within.has_value());
    EXPECT_EQ(within->width, 225);
    EXPECT_EQ(within->height, 300);
    expectQuadrants(*within, kCases[5].upright);
}

TEST(ExifOrientation, UnreadableOrMissingExifLeavesThePictureAsStored)
{
    const std::string stored = makeQuadrantJpeg(kStoredWidth, kStoredHeight, kStored);
    const std::string outOfRange = withExifOrientation(stored, 9);
    std::string damaged = withExifOrientation(stored, 6);
    damaged.replace(damaged.find("MM"), 4, std::string("XX\0\0", 4));  // no TIFF byte order
    for (const std::string* jpeg : {&stored, &outOfRange, static_cast<const std::string*>(&damaged)}) {
        const auto image = decodeJpeg(*jpeg);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->width, kStoredWidth);
        expectQuadrants(*image, kStored);
    }
}

}  // namespace

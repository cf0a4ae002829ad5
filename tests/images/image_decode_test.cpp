/*
 * Tests picture decoding and downscaling with samples made in memory. Helpers patch PNG and JPEG
 * bytes at fixed offsets to build files that are damaged or claim false sizes. Good samples must
 * decode to their known colour within a tolerance, and the bad ones must give no picture. Further
 * tests cover choosing the format, reducing to a requested size, and the averaging done by
 * downscale.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

#include "images/image_decode.h"
#include "images/image_scale.h"
#include "support/image_samples.h"

namespace {

using namespace kerovane::pdf;
using namespace kerovane::images;
using kerovane::test::makeJpeg;
using kerovane::test::makePng;
using kerovane::test::PngOptions;

// Three different channel values, so swapped channels cannot pass.
constexpr Rgb kColor{200, 40, 90};

// PNG stores integers with the highest byte first. The cast through unsigned char stops bytes
// above 0x7F from being sign-extended and spoiling the other bits. The caller must make sure that
// four bytes are available.
uint32_t readBig32(const std::string& bytes, size_t at)
{
    return (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

// Overwrites four existing bytes, highest first: 100000 becomes 00 01 86 A0. The string does not
// grow, so room must already be there.
void writeBig32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
}

// A PNG chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum. The checksum
// covers type and data but not the length, hence length + 4 bytes from chunkStart + 4, stored at
// chunkStart + 8 + length.
void fixChunkCrc(std::string& png, size_t chunkStart)
{
    const uint32_t length = readBig32(png, chunkStart);
    const auto* typeAndData = reinterpret_cast<const Bytef*>(png.data() + chunkStart + 4);
    writeBig32(png, chunkStart + 8 + length, static_cast<uint32_t>(crc32(0, typeAndData, length + 4)));
}

// Scrambles the compressed pixel data but keeps the chunk's checksum right,
// so only the inflater can notice.
std::string withCorruptIdat(std::string png)
{
    // The length field sits just before the type name, so the chunk starts 4 bytes earlier.
    const size_t chunk = png.find("IDAT") - 4;
    const uint32_t length = readBig32(png, chunk);
    // Starting at 2 leaves the two-byte zlib header intact, so the damage is met in the compressed
    // data itself.
    for (uint32_t i = 2; i < length; i += 3)
        png[chunk + 8 + i] = static_cast<char>(png[chunk + 8 + i] ^ 0x5A);
    fixChunkCrc(png, chunk);
    return png;
}

// Only a signature and a header chunk declaring the given size.
std::string pngHeaderOnly(uint32_t width, uint32_t height)
{
    std::string png("\x89PNG\r\n\x1A\n", 8);
    // The explicit lengths are needed because the literals contain \0. 0x0D is the 13 data bytes:
    // width 4, height 4 and five single-byte fields.
    std::string ihdr("\0\0\0\x0DIHDR", 8);
    // Eight zeros hold the place of width and height, and the last four that of the checksum; all
    // are filled in below. The five bytes between declare 8 bits per channel and RGB colour.
    ihdr += std::string(8, '\0') + std::string("\x08\x02\0\0\0", 5) + std::string(4, '\0');
    writeBig32(ihdr, 8, width);
    writeBig32(ihdr, 12, height);
    png += ihdr;
    // The header chunk starts at 8, right after the signature. This must come after the sizes are
    // written, since the checksum covers them.
    fixChunkCrc(png, 8);
    return png;
}

// A valid JPEG whose frame header claims another size.
std::string jpegDeclaring(uint16_t width, uint16_t height)
{
    std::string jpeg = makeJpeg(16, 16, kColor);
    // FF C0 marks a baseline frame header. Two length bytes and one precision byte follow the
    // marker, so height starts at offset 5 and width at offset 7.
    const size_t sof = jpeg.find("\xFF\xC0");
    jpeg[sof + 5] = static_cast<char>(height >> 8);
    jpeg[sof + 6] = static_cast<char>(height & 0xFF);
    jpeg[sof + 7] = static_cast<char>(width >> 8);
    jpeg[sof + 8] = static_cast<char>(width & 0xFF);
    return jpeg;
}

// The standard fixes the mt19937 sequence for a given seed, so each run tests the same bytes.
std::string randomBytes(size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string out(size, '\0');
    for (auto& c : out)
        c = static_cast<char>(random() & 0xFF);
    return out;
}

void expectPixel(const RawImage& image, int x, int y, Rgb expected, int tolerance)
{
    // Pixels are interleaved row by row: (3, 7) in a picture 20 wide with 3 channels starts at (7
    // × 20 + 3) × 3 = 429.
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) *
                      static_cast<size_t>(image.channels);
    // Three channels are read from here, so a grey picture must not be passed in.
    ASSERT_LT(at + 2, image.pixels.size());
    EXPECT_NEAR(image.pixels[at], expected.r, tolerance);
    EXPECT_NEAR(image.pixels[at + 1], expected.g, tolerance);
    EXPECT_NEAR(image.pixels[at + 2], expected.b, tolerance);
}

TEST(ImageDecode, ValidPicturesOfEveryKindDecodeToTheirColour)
{
    struct Case {
        const char* name;
        std::string bytes;
        int tolerance;
    };
    // The 8-bit PNG cases must match exactly. Going from 16 bits to 8 may round by 1, and JPEG is
    // lossy, so it gets 4.
    const Case cases[] = {
        {"8-bit PNG", makePng(20, 10, kColor), 0},
        {"16-bit PNG", makePng(20, 10, kColor, {.bitDepth = 16}), 1},
        {"interlaced PNG", makePng(20, 10, kColor, {.interlaced = true}), 0},
        {"interlaced 16-bit PNG", makePng(20, 10, kColor, {.bitDepth = 16, .interlaced = true}), 1},
        {"JPEG", makeJpeg(20, 10, kColor), 4},
        {"inverted CMYK JPEG", makeJpeg(20, 10, kColor, true), 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = decodeImage(c.bytes, "");
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->width, 20);
        EXPECT_EQ(image->height, 10);
        EXPECT_EQ(image->channels, 3);
        EXPECT_TRUE(image->alpha.empty());
        expectPixel(*image, 3, 7, kColor, c.tolerance);
    }
}

TEST(ImageDecode, TransparencyBecomesAnAlphaPlaneAndGreyStaysOneChannel)
{
    const auto rgba = decodePng(makePng(8, 2, kColor, {.alpha = true}));
    ASSERT_TRUE(rgba.has_value());
    // One alpha byte per pixel, 8 × 2 = 16, kept apart from the colour. Index 7 is the right end
    // of the first row, where the sample is transparent.
    ASSERT_EQ(rgba->alpha.size(), 16u);
    EXPECT_EQ(rgba->alpha[0], 255);
    EXPECT_EQ(rgba->alpha[7], 0);
    expectPixel(*rgba, 1, 1, kColor, 0);

    const auto grey = decodePng(makePng(8, 2, {77, 0, 0}, {.grey = true}));
    ASSERT_TRUE(grey.has_value());
    EXPECT_EQ(grey->channels, 1);
    // Also 16: a grey picture stores one byte per pixel instead of being expanded to three.
    EXPECT_EQ(grey->pixels.size(), 16u);
    EXPECT_EQ(grey->pixels[5], 77);
}

TEST(ImageDecode, HostileDataIsRefusedWithoutCrashing)
{
    const std::string png = makePng(64, 64, kColor);
    const std::string jpeg = makeJpeg(64, 64, kColor);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The false sizes fail in different ways: 100000 × 100000 overflows 32 bits, 6000 × 6000 does
    // not but exceeds the pixel limit, and the 4000 × 4000 JPEG carries data for only 16 × 16.
    const Case cases[] = {
        {"empty", ""},
        {"PNG signature alone", png.substr(0, 8)},
        {"truncated PNG", png.substr(0, png.size() / 2)},
        {"corrupt IDAT", withCorruptIdat(png)},
        {"huge declared PNG", pngHeaderOnly(100000, 100000)},
        {"PNG beyond the pixel limit", pngHeaderOnly(6000, 6000)},
        {"truncated JPEG", jpeg.substr(0, jpeg.size() / 2)},
        {"JPEG header alone", jpeg.substr(0, 20)},
        {"huge declared JPEG", jpegDeclaring(65000, 65000)},
        {"JPEG declaring more than its data", jpegDeclaring(4000, 4000)},
        {"random bytes", randomBytes(4096, 1)},
        {"random bytes after a PNG signature", png.substr(0, 8) + randomBytes(4096, 2)},
        {"random bytes after a JPEG signature", "\xFF\xD8\xFF" + randomBytes(4096, 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Bytes without a known signature are decoded according to the media type, so trying both
        // sends them through both decoders. The second call also covers decoding with a requested
        // size.
        EXPECT_FALSE(decodeImage(c.bytes, "image/png").has_value());
        EXPECT_FALSE(decodeImage(c.bytes, "image/jpeg", 100, 100).has_value());
    }
}

TEST(ImageDecode, FormatComesFromTheBytesBeforeTheMediaType)
{
    struct Case {
        std::string bytes;
        const char* mediaType;
        ImageFormat expected;
    };
    // A known signature wins over the label. Otherwise a JPEG label counts whatever its letter
    // case, and anything else is treated as PNG.
    const Case cases[] = {
        {"\x89PNG\r\n\x1A\nrest", "image/jpeg", ImageFormat::Png},
        {"\xFF\xD8\xFFrest", "image/png", ImageFormat::Jpeg},
        {"unknown", "image/JPG", ImageFormat::Jpeg},
        {"unknown", "Image/Jpeg", ImageFormat::Jpeg},
        {"unknown", "image/gif", ImageFormat::Png},
        {"unknown", "", ImageFormat::Png},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mediaType);
        EXPECT_EQ(sniffImageFormat(c.bytes, c.mediaType), c.expected);
    }
    // A JPEG labelled as PNG still decodes.
    EXPECT_TRUE(decodeImage(makeJpeg(8, 8, kColor), "image/png").has_value());
}

TEST(ImageDecode, LargePicturesAreReducedToTheRequestedSize)
{
    // The result takes exactly the requested 300 × 200, although the source is 4:3; proportions
    // are not kept here. The smaller PNG below keeps its own size.
    const auto photo = decodeImage(makeJpeg(1600, 1200, kColor), "image/jpeg", 300, 200);
    ASSERT_TRUE(photo.has_value());
    EXPECT_EQ(photo->width, 300);
    EXPECT_EQ(photo->height, 200);
    expectPixel(*photo, 150, 100, kColor, 4);

    const auto small = decodeImage(makePng(40, 30, kColor), "image/png", 300, 200);
    ASSERT_TRUE(small.has_value());
    EXPECT_EQ(small->width, 40);
    EXPECT_EQ(small->height, 30);
}

TEST(ImageScale, AveragesCoveredAreaAndIgnoresTransparentColour)
{
    RawImage source;
    source.width = 4;
    source.height = 2;
    source.channels = 1;
    source.pixels = {0, 100, 200, 200, 0, 100, 50, 250};
    source.alpha = {255, 255, 255, 0, 255, 255, 255, 0};
    // Each output pixel covers a 2 × 2 block. The right block holds 200 and 50 opaque, 200 and 250
    // transparent; counting all four would give 175 instead of 125. Its alpha is 255 × 2 / 4 =
    // 127.5, rounded to 128.
    const RawImage reduced = downscale(source, 2, 1);
    ASSERT_EQ(reduced.pixels.size(), 2u);
    EXPECT_EQ(reduced.pixels[0], 50);  // (0 + 100 + 0 + 100) / 4
    EXPECT_EQ(reduced.pixels[1], 125);  // transparent pixels lend no colour: (200 + 50) / 2
    EXPECT_EQ(reduced.alpha[1], 128);  // half covered
    // Non-integer ratio: 3 pixels into 2 share the middle one.
    source.width = 3;
    source.height = 1;
    source.pixels = {0, 90, 180};
    // The old plane has 8 entries and would no longer match the 3 pixels; empty means fully
    // opaque.
    source.alpha.clear();
    const RawImage third = downscale(source, 2, 1);
    EXPECT_EQ(third.pixels[0], 30);  // (0 × 1 + 90 × 0.5) / 1.5
    EXPECT_EQ(third.pixels[1], 150);  // (90 × 0.5 + 180 × 1) / 1.5
}

}  // namespace

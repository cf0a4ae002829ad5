/*
 * Builds PNG and JPEG images in memory by driving libpng and libjpeg. The PNG writers collect the
 * encoder's output in a local string through a write callback, while the JPEG makers share one
 * compressor that asks a callback for the samples of each row. The orientation helper works on
 * finished JPEG bytes and splices a segment in without encoding again. The data URI helper turns
 * image bytes into text.
 */
#include "support/image_samples.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "common/base64.h"

namespace kerovane::test {

namespace {

// libpng calls this each time it has bytes to put out. The pointer it carries is the string given
// to png_set_write_fn, which has to live until the write struct is destroyed.
void appendToString(png_structp png, png_bytep data, png_size_t size)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

}  // namespace

std::string makePng(int width, int height, pdf::Rgb color, PngOptions options)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, where setjmp then returns non-zero. The jump
    // turns into an exception only after the write struct is freed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("PNG sample could not be written");
    }
    png_set_write_fn(png, &out, appendToString, nullptr);
    const int type = options.grey ? (options.alpha ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY)
                                  : (options.alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), options.bitDepth, type,
                 options.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(png, info);
    if (options.bitDepth == 16)
        png_set_swap(png);  // rows below are written little-endian
    // Has to agree with the colour type chosen above: grey with alpha has 2 channels, colour with
    // alpha has 4. A mismatch would make libpng read rows of another length than the one built
    // here.
    const int channels = (options.grey ? 1 : 3) + (options.alpha ? 1 : 0);
    const int bytesPerSample = options.bitDepth / 8;
    // One row is enough, as the picture does not change from top to bottom; the same row is
    // written for each y.
    std::vector<unsigned char> row(static_cast<size_t>(width * channels * bytesPerSample));
    const int values[] = {color.r, color.g, color.b};
    for (int x = 0; x < width; ++x) {
        for (int c = 0; c < channels; ++c) {
            const bool isAlpha = options.alpha && c == channels - 1;
            // The halves come from integer division: at width 5, columns 0 and 1 are opaque and 2
            // to 4 transparent. At width 1 the only column is transparent.
            const int value = isAlpha ? (x < width / 2 ? 255 : 0) : values[options.grey ? 0 : c];
            // At 16 bits both bytes of a sample get the same value, so 200 becomes 200 × 257 =
            // 51400, the same share of the full scale as 200 of 255.
            for (int b = 0; b < bytesPerSample; ++b)
                row[static_cast<size_t>((x * channels + c) * bytesPerSample + b)] = static_cast<unsigned char>(value);
        }
    }
    // Gives 7 passes for Adam7 and 1 without interlacing. Each pass is handed the rows of the
    // whole image, and libpng picks out the pixels that belong to it.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y)
            png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string encodeRgbPng(int width, int height, std::string_view rgb)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("PNG could not be written");
    }
    png_set_write_fn(png, &out, appendToString, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows are read in place, with no padding between them: at width 10, the row y = 2 starts at
    // byte 60.
    const size_t stride = static_cast<size_t>(width) * 3;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<png_const_bytep>(rgb.data() + static_cast<size_t>(y) * stride);
        png_write_row(png, row);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

namespace {

// A JPEG of quality 95 whose rows `fillRow` writes (3 or, CMYK, 4 samples a
// pixel).
std::string compressJpeg(int width, int height, bool cmyk,
                         const std::function<void(int y, std::vector<unsigned char>& row)>& fillRow)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error manager must be in place before jpeg_create_compress, which can already report
    // errors. The standard one ends the process on a fatal error, so no failure path follows here.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the buffer itself and may replace it as the output grows. The pointer and
    // the size are final only after jpeg_finish_compress, and releasing the memory with free is
    // left to this function.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = cmyk ? 4 : 3;
    info.in_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    // Picks its defaults from in_color_space, so that field is set before; the marker and the
    // quality come after, or the defaults would overwrite them.
    jpeg_set_defaults(&info);
    if (cmyk)
        info.write_Adobe_marker = TRUE;
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(width) * static_cast<size_t>(info.input_components));
    // jpeg_write_scanlines advances next_scanline, which ends the loop. The row is reused, so a
    // sample that fillRow leaves alone keeps its value from the row before.
    while (info.next_scanline < info.image_height) {
        fillRow(static_cast<int>(info.next_scanline), row);
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

// `at` counts samples, not pixels. Three samples are written; the fourth of a CMYK pixel is left
// to the caller.
void putPixel(std::vector<unsigned char>& row, size_t at, const pdf::Rgb& color)
{
    row[at] = static_cast<unsigned char>(color.r);
    row[at + 1] = static_cast<unsigned char>(color.g);
    row[at + 2] = static_cast<unsigned char>(color.b);
}

}  // namespace

std::string makeJpeg(int width, int height, pdf::Rgb color, bool cmyk)
{
    return compressJpeg(width, height, cmyk, [&](int, std::vector<unsigned char>& row) {
        const size_t stride = cmyk ? 4 : 3;
        for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
            // CMYK: inverted, with no black (stored C = 255 - cyan ink = red).
            putPixel(row, x * stride, color);
            if (cmyk)
                row[x * stride + 3] = 255;
        }
    });
}

std::string makeQuadrantJpeg(int width, int height, const pdf::Rgb (&quadrants)[4])
{
    return compressJpeg(width, height, false, [&](int y, std::vector<unsigned char>& row) {
        // With an odd size the extra row or column goes to the bottom or right: at height 5, rows
        // 0 and 1 are top and 2 to 4 bottom. A pixel at the bottom right takes quadrants[2 + 1].
        const bool bottom = y >= height / 2;
        for (int x = 0; x < width; ++x)
            putPixel(row, static_cast<size_t>(x) * 3, quadrants[(bottom ? 2 : 0) + (x >= width / 2 ? 1 : 0)]);
    });
}

std::string withExifOrientation(std::string_view jpeg, int orientation, bool bigEndian)
{
    // 0x0112 becomes the bytes 01 12 in big-endian order and 12 01 in little-endian order.
    auto put16 = [bigEndian](std::string& out, unsigned value) {
        const char high = static_cast<char>((value >> 8) & 0xFF), low = static_cast<char>(value & 0xFF);
        out += bigEndian ? std::string{high, low} : std::string{low, high};
    };
    auto put32 = [&](std::string& out, unsigned value) {
        if (bigEndian) {
            put16(out, value >> 16);
            put16(out, value & 0xFFFF);
        } else {
            put16(out, value & 0xFFFF);
            put16(out, value >> 16);
        }
    };
    // TIFF header, then one directory of one entry: Orientation (0x0112),
    // SHORT (3), one value, padded to four bytes; no next directory.
    std::string tiff = bigEndian ? "MM" : "II";
    put16(tiff, 42);
    // Offset of the first directory, counted from the byte order mark: it follows directly after
    // the 8 bytes of the header.
    put32(tiff, 8);
    put16(tiff, 1);
    put16(tiff, 0x0112);
    put16(tiff, 3);
    put32(tiff, 1);
    // A SHORT fills the first two bytes of the four-byte value field in either byte order, so the
    // padding comes after it. Written with put32, a big-endian 6 would be read as 0.
    put16(tiff, static_cast<unsigned>(orientation));
    put16(tiff, 0);
    put32(tiff, 0);
    // The length 6 is given because the literal holds zero bytes; without it the string would end
    // after "Exif".
    const std::string payload = std::string("Exif\0\0", 6) + tiff;
    // The 26 bytes of TIFF data and the 6 before them make 32, so the length is 34, stored as 00
    // 22. JPEG lengths are big-endian, whatever order the TIFF data uses.
    const size_t length = payload.size() + 2;  // the length counts itself
    std::string segment = "\xFF\xE1";
    segment += static_cast<char>(length >> 8);
    segment += static_cast<char>(length & 0xFF);
    segment += payload;
    std::string out(jpeg.substr(0, 2));  // FF D8
    out += segment;
    out += jpeg.substr(2);
    return out;
}

std::string imageDataUri(std::string_view mediaType, std::string_view bytes)
{
    return "data:" + std::string(mediaType) + ";base64," + base64Encode(bytes);
}

}  // namespace kerovane::test

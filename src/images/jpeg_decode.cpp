#include <csetjmp>
#include <cstdio>
#include <memory>
#include <string_view>

#include <jerror.h>
#include <jpeglib.h>

#include "images/image_decode.h"
#include "images/orientation.h"

namespace kerovane::images {

namespace {

// JPEG streams may declare up to 65535 × 65535; DCT scaling lets big photos
// through, so only the declared size is limited more loosely than the result.
constexpr long long kMaxDeclaredPixels = 8 * kMaxImagePixels;

// Lives on the heap so that nothing the decoder changes is an automatic
// variable of the frame that longjmp returns to.
struct JpegState {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    std::jmp_buf jump{};
    bool created = false;
    bool truncated = false;
    int orientation = 1;
    std::vector<unsigned char> samples;

    ~JpegState()
    {
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

JpegState* stateOf(j_common_ptr info)
{
    return static_cast<JpegState*>(info->client_data);
}

[[noreturn]] void onError(j_common_ptr info)
{
    std::longjmp(stateOf(info)->jump, 1);
}

// Warnings are silent, but running out of data (at the end of the file or
// at a marker) means the picture would be partly grey: treat it as a failure.
void onMessage(j_common_ptr info, int level)
{
    const int code = info->err->msg_code;
    if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER))
        stateOf(info)->truncated = true;
}

void silent(j_common_ptr)
{
}

int scaleDenominator(const jpeg_decompress_struct& info, int minWidth, int minHeight)
{
    int denominator = 1;
    if (minWidth <= 0 || minHeight <= 0)
        return denominator;
    while (denominator < 8) {
        const long long next = denominator * 2;
        if ((info.image_width + next - 1) / next < static_cast<unsigned>(minWidth) ||
            (info.image_height + next - 1) / next < static_cast<unsigned>(minHeight))
            break;
        denominator = static_cast<int>(next);
    }
    return denominator;
}

// Adobe applications write CMYK inverted (0 = full ink).
void cmykToRgb(std::vector<unsigned char>& samples, bool inverted)
{
    const size_t count = samples.size() / 4;
    for (size_t i = 0; i < count; ++i) {
        int c = samples[i * 4], m = samples[i * 4 + 1], y = samples[i * 4 + 2], k = samples[i * 4 + 3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        samples[i * 3] = static_cast<unsigned char>(c * k / 255);
        samples[i * 3 + 1] = static_cast<unsigned char>(m * k / 255);
        samples[i * 3 + 2] = static_cast<unsigned char>(y * k / 255);
    }
    samples.resize(count * 3);
}

// The orientation of the first APP1 segment that holds EXIF data (kept by
// jpeg_save_markers), 1 when none does.
int savedOrientation(const jpeg_decompress_struct& info)
{
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
        if (marker->marker != JPEG_APP0 + 1)
            continue;
        const std::string_view payload(reinterpret_cast<const char*>(marker->data), marker->data_length);
        if (payload.substr(0, 6) == std::string_view("Exif\0\0", 6))
            return exifOrientation(payload);
    }
    return 1;
}

// Creates the decompressor over the bytes and reads the header, the EXIF
// segments kept. The caller has set the state's jump buffer (setjmp).
void readHeader(JpegState& state, std::string_view bytes)
{
    jpeg_decompress_struct& info = state.info;
    info.err = jpeg_std_error(&state.errors);
    state.errors.error_exit = onError;
    state.errors.emit_message = onMessage;
    state.errors.output_message = silent;
    info.client_data = &state;
    jpeg_create_decompress(&info);
    state.created = true;
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&info, TRUE);
}

}  // namespace

std::optional<ImageSize> jpegSize(std::string_view bytes)
{
    if (bytes.empty())
        return std::nullopt;
    const auto state = std::make_unique<JpegState>();
    if (setjmp(state->jump))
        return std::nullopt;
    readHeader(*state, bytes);
    if (state->truncated || state->info.image_width == 0 || state->info.image_height == 0)
        return std::nullopt;
    const int width = static_cast<int>(state->info.image_width);
    const int height = static_cast<int>(state->info.image_height);
    if (swapsSides(savedOrientation(state->info)))
        return ImageSize{height, width};
    return ImageSize{width, height};
}

std::optional<RawImage> decodeJpeg(std::string_view bytes, int minWidth, int minHeight)
{
    if (bytes.empty())
        return std::nullopt;
    const auto state = std::make_unique<JpegState>();
    jpeg_decompress_struct& info = state->info;
    if (setjmp(state->jump))
        return std::nullopt;

    readHeader(*state, bytes);
    if (static_cast<long long>(info.image_width) * info.image_height > kMaxDeclaredPixels)
        return std::nullopt;
    // The sizes asked for are the upright picture's.
    state->orientation = savedOrientation(info);
    const bool swapped = swapsSides(state->orientation);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : info.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
    info.scale_num = 1;
    info.scale_denom =
        static_cast<unsigned>(scaleDenominator(info, swapped ? minHeight : minWidth, swapped ? minWidth : minHeight));
    jpeg_start_decompress(&info);
    const long long pixels = static_cast<long long>(info.output_width) * info.output_height;
    if (pixels == 0 || pixels > kMaxImagePixels || state->truncated)
        return std::nullopt;

    const size_t rowSize = static_cast<size_t>(info.output_width) * static_cast<size_t>(info.output_components);
    state->samples.resize(rowSize * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = state->samples.data() + rowSize * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
        if (state->truncated)
            return std::nullopt;
    }
    jpeg_finish_decompress(&info);
    if (state->truncated)
        return std::nullopt;

    RawImage out;
    out.source = ImageFormat::Jpeg;
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.channels = info.output_components == 1 ? 1 : 3;
    if (cmyk)
        cmykToRgb(state->samples, info.saw_Adobe_marker);
    out.pixels = std::move(state->samples);
    return applyOrientation(std::move(out), state->orientation);
}

}  // namespace kerovane::images

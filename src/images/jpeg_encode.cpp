/*
 * Compresses a grey or RGB raster to a JPEG in memory with libjpeg, one row at a time. libjpeg
 * reports fatal errors through a callback that must not return, so the callback jumps back into
 * encodeJpeg, which then gives no result. The encoder, its error handlers, the jump target and the
 * output buffer share one heap object, reached from the callback through client_data.
 */
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <jpeglib.h>

#include "images/image_encode.h"

namespace kerovane::images {

namespace {

// On the heap so that longjmp leaves no changed automatic variable behind.
struct EncoderState {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    std::jmp_buf jump{};
    bool created = false;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;

    ~EncoderState()
    {
        if (created)
            jpeg_destroy_compress(&info);
        // jpeg_mem_dest allocates the buffer with malloc, so it takes free rather than delete.
        std::free(buffer);
    }
};

[[noreturn]] void onError(j_common_ptr info)
{
    std::longjmp(static_cast<EncoderState*>(info->client_data)->jump, 1);
}

void silent(j_common_ptr)
{
}

}  // namespace

std::optional<std::string> encodeJpeg(const RawImage& image, int quality)
{
    if (image.width <= 0 || image.height <= 0 || (image.channels != 1 && image.channels != 3))
        return std::nullopt;
    const auto state = std::make_unique<EncoderState>();
    jpeg_compress_struct& info = state->info;
    info.err = jpeg_std_error(&state->errors);
    state->errors.error_exit = onError;
    state->errors.output_message = silent;
    // Set before jpeg_create_compress, which clears the structure but keeps err and client_data.
    info.client_data = state.get();
    // Armed before the first libjpeg call, because creation itself can already report an error.
    if (setjmp(state->jump))
        return std::nullopt;

    jpeg_create_compress(&info);
    state->created = true;
    jpeg_mem_dest(&info, &state->buffer, &state->size);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = image.channels;
    // jpeg_set_defaults picks the JPEG's own colour space from this, so it has to be set first.
    info.in_color_space = image.channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const size_t rowSize = static_cast<size_t>(image.width) * static_cast<size_t>(image.channels);
    while (info.next_scanline < info.image_height) {
        // jpeg_write_scanlines advances next_scanline, which ends the loop. An RGB row 800 pixels
        // wide takes 2400 bytes, so row 10 starts at byte 24000.
        auto row = const_cast<JSAMPROW>(image.pixels.data() + rowSize * info.next_scanline);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return std::string(reinterpret_cast<const char*>(state->buffer), state->size);
}

}  // namespace kerovane::images

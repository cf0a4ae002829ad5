#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kerovane::archive {

// What wraps the DEFLATE data: a zlib header and checksum (PDF's
// FlateDecode), or nothing (a ZIP entry).
enum class DeflateFormat { Zlib, Raw };

// DEFLATE at level 6. One compressor per thread and format is kept and reset
// between calls: setting one up allocates and clears some 256 KB, more than
// compressing a page or a card costs. Safe to call from several threads.
// None when zlib fails (memory) or the input is too large for one call.
std::optional<std::string> deflateBytes(std::string_view bytes, DeflateFormat format);

}  // namespace kerovane::archive

#pragma once

#include <string>
#include <string_view>

namespace kerovane::archive {

// zlib (FlateDecode) compression at the default level. The compressor's
// working memory is kept per thread and reused, so compressing many small
// page streams does not allocate and clear 256 KB each time.
std::string flateCompress(std::string_view bytes);

}  // namespace kerovane::archive

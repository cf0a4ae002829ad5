/*
 * Compresses bytes in the zlib format through deflateBytes() and turns its empty result into a
 * thrown Error.
 */
#include "archive/flate.h"

#include "archive/deflater.h"
#include "common/error.h"

namespace kerovane::archive {

std::string flateCompress(std::string_view bytes)
{
    std::optional<std::string> compressed = deflateBytes(bytes, DeflateFormat::Zlib);
    if (!compressed)
        throw Error("Impossible de compresser le document PDF.");
    return std::move(*compressed);
}

}  // namespace kerovane::archive

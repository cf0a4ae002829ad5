/*
 * Compresses a block of bytes in a single zlib call, as raw DEFLATE or with the zlib wrapper.
 * deflateBytes() picks the calling thread's compressor for the format, and each compress() resets
 * it first, so nothing carries over from an earlier call.
 */
#include "archive/deflater.h"

#include <zlib.h>

#include <limits>

namespace kerovane::archive {

namespace {

constexpr int kLevel = 6;

class Deflater {
public:
    explicit Deflater(DeflateFormat format)
    {
        // zlib reads a negative window size as a request for no header or checksum.
        const int windowBits = format == DeflateFormat::Raw ? -MAX_WBITS : MAX_WBITS;
        m_ready = deflateInit2(&m_stream, kLevel, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~Deflater()
    {
        if (m_ready)
            deflateEnd(&m_stream);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    std::optional<std::string> compress(std::string_view bytes)
    {
        // Half of uInt's range leaves room for the output bound, which can exceed the input size
        // and must fit avail_out.
        if (!m_ready || bytes.size() > std::numeric_limits<uInt>::max() / 2 || deflateReset(&m_stream) != Z_OK)
            return std::nullopt;
        // With deflateBound's size, one Z_FINISH call can complete the stream.
        std::string out(deflateBound(&m_stream, static_cast<uLong>(bytes.size())), '\0');
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        m_stream.avail_in = static_cast<uInt>(bytes.size());
        m_stream.next_out = reinterpret_cast<Bytef*>(out.data());
        m_stream.avail_out = static_cast<uInt>(out.size());
        if (deflate(&m_stream, Z_FINISH) != Z_STREAM_END)
            return std::nullopt;
        out.resize(m_stream.total_out);
        return out;
    }

private:
    z_stream m_stream{};
    bool m_ready = false;
};

}  // namespace

std::optional<std::string> deflateBytes(std::string_view bytes, DeflateFormat format)
{
    if (format == DeflateFormat::Raw) {
        thread_local Deflater raw(DeflateFormat::Raw);
        return raw.compress(bytes);
    }
    thread_local Deflater zlib(DeflateFormat::Zlib);
    return zlib.compress(bytes);
}

}  // namespace kerovane::archive

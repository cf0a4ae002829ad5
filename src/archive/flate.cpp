#include "archive/flate.h"

#include <zlib.h>

#include <memory>

#include "common/error.h"

namespace kerovane::archive {

namespace {

class Deflater {
public:
    Deflater()
    {
        if (deflateInit(&m_stream, Z_DEFAULT_COMPRESSION) != Z_OK)
            throw Error("Impossible de compresser le document PDF.");
    }
    ~Deflater() { deflateEnd(&m_stream); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    std::string compress(std::string_view bytes)
    {
        deflateReset(&m_stream);
        std::string out(deflateBound(&m_stream, static_cast<uLong>(bytes.size())), '\0');
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        m_stream.avail_in = static_cast<uInt>(bytes.size());
        m_stream.next_out = reinterpret_cast<Bytef*>(out.data());
        m_stream.avail_out = static_cast<uInt>(out.size());
        if (deflate(&m_stream, Z_FINISH) != Z_STREAM_END)
            throw Error("Impossible de compresser le document PDF.");
        out.resize(m_stream.total_out);
        return out;
    }

private:
    z_stream m_stream{};
};

}  // namespace

std::string flateCompress(std::string_view bytes)
{
    thread_local Deflater deflater;
    return deflater.compress(bytes);
}

}  // namespace kerovane::archive

#pragma once

#include <cstdint>
#include <filesystem>
#include <streambuf>
#include <string_view>

#include "common/json.h"

namespace kerovane::store {

// What was written to a file: its length and a checksum of its bytes
// (64-bit FNV-1a), to compare with what the disk gives back.
struct WrittenBytes {
    std::uintmax_t size = 0;
    std::uint64_t checksum = 0xcbf29ce484222325ULL;

    void add(const char* bytes, std::size_t count);
    bool operator==(const WrittenBytes&) const = default;
};

WrittenBytes writtenBytesOf(std::string_view bytes);

// Passes every byte on to `target` and adds it to `written` on the way.
class SealingBuffer : public std::streambuf {
public:
    SealingBuffer(std::streambuf& target, WrittenBytes& written) : m_target(target), m_written(written) { }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* bytes, std::streamsize count) override;
    int sync() override { return m_target.pubsync(); }

private:
    std::streambuf& m_target;
    WrittenBytes& m_written;
};

// Reads the backup file back from the disk and compares it with what was
// written: the same length and checksum, and, parsed again, as many rows in
// every table as `document` holds. Throws kerovane::Error
// "La sauvegarde écrite ne se relit pas intacte : …" naming the first
// difference found.
void checkBackupFile(const std::filesystem::path& file, const Json& document, const WrittenBytes& written);

}  // namespace kerovane::store

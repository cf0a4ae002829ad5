#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/clock.h"

namespace kerovane::archive {

// One file's content ready for a ZIP archive: compressed with DEFLATE at
// level 6, with the checksum and size the archive records.
struct ZipEntryData {
    std::string deflated;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
};

// Compresses a file's content for the archive. Safe to call from several
// threads at once, so a whole class's files can be compressed in parallel.
ZipEntryData deflateZipEntry(std::string_view bytes);

// A ZIP archive assembled in memory: entries at the top level, in the order
// their names were first added, each compressed with DEFLATE level 6, names
// stored in UTF-8 (flagged as such when not plain ASCII).
//
// The archive does not copy entry content: the entries given to add() must
// stay alive and unchanged until finish() has returned.
class ZipArchiveWriter {
public:
    // Every entry is stamped with `modified` (the archive's own time, so the
    // same content always gives the same bytes).
    explicit ZipArchiveWriter(TimePoint modified = now());
    ~ZipArchiveWriter();
    ZipArchiveWriter(const ZipArchiveWriter&) = delete;
    ZipArchiveWriter& operator=(const ZipArchiveWriter&) = delete;

    // Adds an entry; a name already present keeps its place and takes the
    // new content.
    void add(const std::string& name, const ZipEntryData& entry);

    // The archive file. The writer cannot be used afterwards. Throws
    // kerovane::Error when the library fails.
    std::string finish();

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace kerovane::archive

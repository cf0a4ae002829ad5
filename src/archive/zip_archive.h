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
// they were added, each compressed with DEFLATE level 6, names stored in
// UTF-8 (flagged as such when not plain ASCII) and never repeated.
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

    // Adds an entry after the others and returns the name it is stored
    // under: `name`, or, when an entry already has that name (letter case
    // aside, as the file systems that unpack archives compare names), the
    // first free of "stem (2).ext", "stem (3).ext"... so no entry ever
    // replaces another. Throws kerovane::Error for a name that holds a NUL
    // byte or does not fit the format (65,535 bytes).
    std::string add(const std::string& name, const ZipEntryData& entry);

    // The archive file. The writer cannot be used afterwards. Throws
    // kerovane::Error when the library fails.
    std::string finish();

private:
    std::string freeName(const std::string& name) const;

    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace kerovane::archive

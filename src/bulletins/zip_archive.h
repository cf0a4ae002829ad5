#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "common/clock.h"

namespace kerovane::bulletins {

// A ZIP archive assembled in memory: entries at the top level, in the order
// their names were first added, each compressed with DEFLATE level 6, names
// stored in UTF-8 (flagged as such when not plain ASCII).
//
// The archive does not copy entry content: the bytes given to add() must
// stay alive and unchanged until finish() has returned. Compression happens
// in finish() only.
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
    void add(const std::string& name, std::string_view bytes);

    // The archive file. The writer cannot be used afterwards. Throws
    // kerovane::Error when the library fails.
    std::string finish();

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace kerovane::bulletins

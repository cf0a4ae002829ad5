/*
 * Builds a ZIP archive in memory from entries compressed beforehand. deflateZipEntry() prepares an
 * entry's data, add() registers it with libzip under a free name, and finish() closes the archive
 * and returns its bytes. libzip asks for the compressed data through compressedSource() only
 * during zip_close, so each entry passed to add() must stay alive and unchanged until finish() has
 * run. Failures are thrown as Error, and after a successful close both add() and finish() refuse
 * to go on.
 */
#include "archive/zip_archive.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_set>

#include "archive/deflater.h"
#include "common/error.h"
#include "common/text.h"

namespace kerovane::archive {

namespace {

// A name's length is a 16-bit field of the format.
constexpr size_t kMaxNameBytes = 65535;

[[noreturn]] void failWith(const char* detail)
{
    throw Error(std::string("Impossible de créer l’archive ZIP : ") + detail + ".");
}

[[noreturn]] void failWith(zip_t* archive)
{
    failWith(zip_strerror(archive));
}

// Hands libzip content that is already compressed: the stat names DEFLATE
// with the compressed and original sizes and the checksum, so zip_close
// copies the data instead of compressing it again.
struct CompressedSource {
    // Not owned: it points to the caller's entry.
    const ZipEntryData* entry;
    zip_uint64_t position = 0;
};

// libzip drives this callback with one command at a time. For 10 compressed bytes and a buffer of
// 8, successive reads return 8, 2 and then 0, which marks the end.
zip_int64_t compressedSource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* source = static_cast<CompressedSource*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        source->position = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        const std::string& bytes = source->entry->deflated;
        const zip_uint64_t count = std::min<zip_uint64_t>(length, bytes.size() - source->position);
        std::memcpy(data, bytes.data() + source->position, count);
        source->position += count;
        return static_cast<zip_int64_t>(count);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* stat = static_cast<zip_stat_t*>(data);
        zip_stat_init(stat);
        stat->size = source->entry->size;
        stat->comp_size = source->entry->deflated.size();
        stat->crc = source->entry->crc;
        stat->comp_method = ZIP_CM_DEFLATE;
        // libzip relies only on the fields flagged here.
        stat->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(nullptr, data, length);
    case ZIP_SOURCE_FREE:
        // Frees the state that add() allocated; libzip owns it once the source exists.
        delete source;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        return -1;
    }
}

}  // namespace

ZipEntryData deflateZipEntry(std::string_view bytes)
{
    std::optional<std::string> deflated = deflateBytes(bytes, DeflateFormat::Raw);
    if (!deflated)
        failWith("compression impossible");
    ZipEntryData entry;
    entry.deflated = std::move(*deflated);
    // The checksum and size describe the original bytes, not the compressed ones. The cast to uInt
    // loses nothing, because deflateBytes() has already refused larger input.
    entry.crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
    entry.size = bytes.size();
    return entry;
}

struct ZipArchiveWriter::Impl {
    zip_source_t* target = nullptr;  // the archive's own bytes, kept after zip_close
    zip_t* archive = nullptr;
    time_t modified = 0;
    std::unordered_set<std::string> takenNames;  // lower-cased

    ~Impl()
    {
        // The archive goes first because it still uses the target. After a successful finish() it
        // is null and only the target is left to free.
        if (archive)
            zip_discard(archive);
        if (target)
            zip_source_free(target);
    }
};

ZipArchiveWriter::ZipArchiveWriter(TimePoint modified) : m(std::make_unique<Impl>())
{
    m->modified = std::chrono::system_clock::to_time_t(modified);
    zip_error_t error;
    zip_error_init(&error);
    m->target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!m->target) {
        // The text belongs to the error object, so it is copied before zip_error_fini releases it.
        const std::string detail = zip_error_strerror(&error);
        zip_error_fini(&error);
        failWith(detail.c_str());
    }
    m->archive = zip_open_from_source(m->target, ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!m->archive) {
        const std::string detail = zip_error_strerror(&error);
        zip_error_fini(&error);
        failWith(detail.c_str());
    }
    // zip_close would otherwise free the buffer that holds the result.
    zip_source_keep(m->target);
    zip_error_fini(&error);
}

ZipArchiveWriter::~ZipArchiveWriter() = default;

std::string ZipArchiveWriter::add(const std::string& name, const ZipEntryData& entry)
{
    if (!m->archive)
        failWith("archive déjà terminée");
    // The name reaches libzip as a C string, which an embedded NUL would cut short.
    if (name.find('\0') != std::string::npos || name.size() > kMaxNameBytes)
        failWith("nom de fichier invalide");
    const std::string stored = freeName(name);

    auto* state = new CompressedSource{&entry};
    zip_source_t* source = zip_source_function(m->archive, compressedSource, state);
    if (!source) {
        // No source was created to take over the state, so it is deleted here.
        delete state;
        failWith(m->archive);
    }
    const zip_int64_t added = zip_file_add(m->archive, stored.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (added < 0) {
        // libzip takes the source only when the add succeeds. Freeing it runs the callback's free
        // command, which also deletes the state.
        zip_source_free(source);
        failWith(m->archive);
    }
    const auto index = static_cast<zip_uint64_t>(added);
    if (zip_set_file_compression(m->archive, index, ZIP_CM_DEFLATE, 6) < 0 ||
        zip_file_set_mtime(m->archive, index, m->modified, 0) < 0)
        failWith(m->archive);
    m->takenNames.insert(lowerCase(stored));
    return stored;
}

// Names that differ only in case count as the same. If "Notes.pdf" is taken, the next ones tried
// are "Notes (2).pdf" and "Notes (3).pdf". A dot in first place does not start an extension, so
// ".notes" becomes ".notes (2)".
std::string ZipArchiveWriter::freeName(const std::string& name) const
{
    if (!m->takenNames.contains(lowerCase(name)))
        return name;
    // The number goes before the extension, so the file still opens with
    // the program that opens its kind.
    const size_t dot = name.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot > 0;
    const std::string stem = hasExtension ? name.substr(0, dot) : name;
    const std::string extension = hasExtension ? name.substr(dot) : std::string();
    for (size_t number = 2;; ++number) {
        std::string candidate = stem + " (" + std::to_string(number) + ")" + extension;
        // The added number can push a name that passed the check in add() over the limit.
        if (candidate.size() > kMaxNameBytes)
            failWith("nom de fichier trop long");
        if (!m->takenNames.contains(lowerCase(candidate)))
            return candidate;
    }
}

std::string ZipArchiveWriter::finish()
{
    if (!m->archive)
        failWith("archive déjà terminée");
    if (zip_close(m->archive) < 0)
        failWith(m->archive);
    // A successful zip_close has freed the archive; the null keeps the destructor from discarding
    // it again and marks the writer as finished. On failure the pointer stays, and the destructor
    // discards it.
    m->archive = nullptr;

    zip_stat_t stat;
    zip_stat_init(&stat);
    // The target outlives the close thanks to the extra reference taken in the constructor, and
    // now holds the complete archive.
    if (zip_source_stat(m->target, &stat) < 0 || zip_source_open(m->target) < 0)
        failWith(zip_error_strerror(zip_source_error(m->target)));
    std::string out(static_cast<size_t>(stat.size), '\0');
    const zip_int64_t read = zip_source_read(m->target, out.data(), out.size());
    zip_source_close(m->target);
    // A short read counts as a failure too, so a truncated archive is not returned.
    if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size)
        failWith(zip_error_strerror(zip_source_error(m->target)));
    return out;
}

}  // namespace kerovane::archive

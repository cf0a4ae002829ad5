#include "common/safe_file.h"

#include <fstream>
#include <string>

#include "common/disk_sync.h"
#include "common/error.h"
#include "common/protected_files.h"

namespace kerovane {

void writeFileSafely(const std::filesystem::path& file, const std::function<void(std::ostream&)>& write)
{
    const std::string failure = "Impossible d’écrire le fichier " + file.string() + ".";
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    // Both names are written: neither may be the open database or one of
    // its side files.
    refuseProtectedFile(file);
    refuseProtectedFile(temporary);
    auto discard = [&] {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
    };

    try {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            throw Error(failure);
        write(out);
        out.close();
        // On the disk before the rename: otherwise a power cut could leave
        // the new name on an empty or partial file.
        if (!out || !syncFile(temporary))
            throw Error(failure);
    } catch (...) {
        discard();
        throw;
    }
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    if (error) {
        discard();
        throw Error(failure);
    }
    // The rename itself lives in the folder: until the folder is on the
    // disk, a power cut may bring the old file back.
    if (!syncFolder(file.has_parent_path() ? file.parent_path() : std::filesystem::path(".")))
        throw Error(failure);
}

void writeFileSafely(const std::filesystem::path& file, std::string_view bytes)
{
    writeFileSafely(file, [bytes](std::ostream& out) {
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    });
}

}  // namespace kerovane

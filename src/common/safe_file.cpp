#include "common/safe_file.h"

#include <fstream>
#include <string>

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
        if (!out)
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
}

void writeFileSafely(const std::filesystem::path& file, std::string_view bytes)
{
    writeFileSafely(file, [bytes](std::ostream& out) {
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    });
}

}  // namespace kerovane

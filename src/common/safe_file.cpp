#include "common/safe_file.h"

#include <fstream>
#include <string>

#include "common/error.h"

namespace kerovane {

void writeFileSafely(const std::filesystem::path& file, std::string_view bytes)
{
    const std::string failure = "Impossible d’écrire le fichier " + file.string() + ".";
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    auto discard = [&] {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
    };

    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            throw Error(failure);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            discard();
            throw Error(failure);
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    if (error) {
        discard();
        throw Error(failure);
    }
}

}  // namespace kerovane

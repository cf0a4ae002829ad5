#pragma once

#include <filesystem>
#include <string_view>

namespace kerovane {

// Writes `bytes` to a temporary file beside `file`, then renames it over
// `file`, so a failure never leaves a half-written file under that name.
// Throws kerovane::Error "Impossible d’écrire le fichier …" on failure,
// leaving no temporary file behind.
void writeFileSafely(const std::filesystem::path& file, std::string_view bytes);

}  // namespace kerovane

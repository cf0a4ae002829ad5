#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string_view>

namespace kerovane {

// Lets `write` fill a temporary file beside `file`, then renames it over
// `file`, so a failure never leaves a half-written file under that name.
// Throws kerovane::Error "Impossible d’écrire le fichier …" when the file
// cannot be written (or rethrows what `write` threw), leaving no temporary
// file behind. Refuses, before writing anything, a `file` (or temporary
// name) that is a protected file: the open database or its side files.
void writeFileSafely(const std::filesystem::path& file, const std::function<void(std::ostream&)>& write);

// The same with the whole content at hand.
void writeFileSafely(const std::filesystem::path& file, std::string_view bytes);

}  // namespace kerovane

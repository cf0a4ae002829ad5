#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string_view>

namespace kerovane {

// Lets `write` fill a temporary file beside `file`, puts it on the disk
// (fsync), renames it over `file` and puts the folder on the disk, so a
// failure or a power cut never leaves a half-written file under that name.
// Throws kerovane::Error "Impossible d’écrire le fichier …" when the file
// cannot be written (or rethrows what `write` threw), leaving no temporary
// file behind. Refuses, before writing anything, a `file` (or temporary
// name) that is a protected file: the open database or its side files.
void writeFileSafely(const std::filesystem::path& file, const std::function<void(std::ostream&)>& write);

// The same with the whole content at hand.
void writeFileSafely(const std::filesystem::path& file, std::string_view bytes);

}  // namespace kerovane

#pragma once

#include <filesystem>

namespace kerovane {

// Asks the system to put the file's content on the disk before answering, so
// that a power cut or a USB key pulled out just after a reported success
// does not lose it. False when the file cannot be opened or the system
// refuses.
bool syncFile(const std::filesystem::path& file);

// The same for a folder's list of names, so that a file renamed into it is
// found under its new name after a power cut. True where the system offers
// no such thing (Windows commits renames itself).
bool syncFolder(const std::filesystem::path& folder);

}  // namespace kerovane

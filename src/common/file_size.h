#pragma once

#include <cstdint>
#include <string>

namespace kerovane {

// A file's size as French readers expect it: "512 octets", "84 Ko",
// "1,2 Mo", "105 Mo" (1 Ko = 1024 octets).
std::string fileSizeText(std::uintmax_t bytes);

}  // namespace kerovane

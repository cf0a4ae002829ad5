/*
 * Gives a byte count as French text, moving from octets to Ko to Mo as the number grows.
 */
#include "common/file_size.h"

#include <cmath>

namespace kerovane {

std::string fileSizeText(std::uintmax_t bytes)
{
    constexpr double kKilo = 1024.0;
    if (bytes < 1024)
        return std::to_string(bytes) + (bytes < 2 ? " octet" : " octets");
    const double kilo = static_cast<double>(bytes) / kKilo;
    // Tested after rounding: 1048575 bytes round to 1024 Ko, so they show as "1,0 Mo".
    if (std::round(kilo) < kKilo)
        return std::to_string(static_cast<long long>(std::round(kilo))) + " Ko";
    const double mega = kilo / kKilo;
    // From 9.95 on, one decimal would round to "10,0".
    if (mega < 9.95) {
        const long long tenths = std::llround(mega * 10);
        return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " Mo";
    }
    return std::to_string(std::llround(mega)) + " Mo";
}

}  // namespace kerovane

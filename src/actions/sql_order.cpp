/*
 * Ranks two JSON values by type first, and compares their contents only when the ranks are equal.
 */
#include "actions/sql_order.h"

#include <cstdint>
#include <string>

namespace kerovane::actions {

namespace {

int storageRank(const Json& value)
{
    if (value.is_null())
        return 0;
    if (value.is_number())
        return 1;
    if (value.is_string())
        return 2;
    return 3;
}

}  // namespace

int compareSqlValues(const Json& a, const Json& b)
{
    const int rankA = storageRank(a), rankB = storageRank(b);
    if (rankA != rankB)
        return rankA < rankB ? -1 : 1;
    switch (rankA) {
    case 1:
        // Integers stay integers: as doubles, neighbours beyond 2^53 could compare equal.
        if (a.is_number_integer() && b.is_number_integer())
            return a.get<std::int64_t>() < b.get<std::int64_t>() ? -1 : a.get<std::int64_t>() > b.get<std::int64_t>();
        return a.get<double>() < b.get<double>() ? -1 : a.get<double>() > b.get<double>();
    case 2: {
        // std::string compares characters as unsigned bytes, so "É" in UTF-8 (first byte 0xC3)
        // comes after "Z" (0x5A).
        const int order = a.get_ref<const std::string&>().compare(b.get_ref<const std::string&>());
        return order < 0 ? -1 : order > 0;
    }
    case 3:
        return a < b ? -1 : b < a;
    default:
        // Only two nulls arrive here, and they tie.
        return 0;
    }
}

}  // namespace kerovane::actions

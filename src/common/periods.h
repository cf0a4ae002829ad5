#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace kerovane {

// The periods of a school year, in order: grades are typed under the three
// terms only; the year ("Annuel") is computed from them, while conduct and
// appreciations are typed under all four.
inline constexpr std::array<std::string_view, 3> kTerms{"Trimestre 1", "Trimestre 2", "Trimestre 3"};
inline constexpr std::string_view kAnnual = "Annuel";
inline constexpr std::array<std::string_view, 4> kPeriods{kTerms[0], kTerms[1], kTerms[2], kAnnual};
// The period a request without one, and a page opened without one, stand for.
inline constexpr std::string_view kDefaultPeriod = kTerms[0];

inline bool isAnnual(std::string_view period)
{
    return period == kAnnual;
}

inline bool isTerm(std::string_view period)
{
    return std::find(kTerms.begin(), kTerms.end(), period) != kTerms.end();
}

inline bool isPeriod(std::string_view period)
{
    return isTerm(period) || isAnnual(period);
}

}  // namespace kerovane

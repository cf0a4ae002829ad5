/*
 * Writes numbers with a decimal comma: the Json overload reads its value first, giving empty text
 * when there is no number, then shares the double overload's formatting.
 */
#include "bulletins/rounding.h"

#include <algorithm>
#include <string>

#include "common/values.h"

namespace kerovane::bulletins {

std::string formatNumber(double value, int decimals)
{
    std::string text = fixedDecimalText(value, decimals);
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

std::string formatNumber(const Json& value, int decimals)
{
    const auto number = toNumber(&value, std::optional<double>());
    if (!number)
        return {};
    return formatNumber(*number, decimals);
}

}  // namespace kerovane::bulletins

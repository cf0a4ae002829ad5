/*
 * Builds drop-down entries from the periods in the order given; both halves are text, so a
 * selection is matched as text.
 */
#include "ui/widgets/period_options.h"

namespace kerovane::ui {

std::vector<SelectField::Option> periodOptions(std::span<const std::string_view> periods)
{
    std::vector<SelectField::Option> options;
    options.reserve(periods.size());
    for (const std::string_view period : periods)
        options.emplace_back(periodText(period), periodText(period));
    return options;
}

}  // namespace kerovane::ui

#pragma once

#include <QString>

#include <span>
#include <string_view>
#include <vector>

#include "common/periods.h"
#include "ui/widgets/select_field.h"

namespace kerovane::ui {

inline QString periodText(std::string_view period)
{
    return QString::fromUtf8(period.data(), static_cast<qsizetype>(period.size()));
}

// The entries of a period select, each period its own caption and value.
std::vector<SelectField::Option> periodOptions(std::span<const std::string_view> periods);

// The period the window starts on.
inline QString defaultPeriodText()
{
    return periodText(kDefaultPeriod);
}

}  // namespace kerovane::ui

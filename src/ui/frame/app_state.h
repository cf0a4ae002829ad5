#pragma once

#include <QString>

#include <string_view>

#include "actions/window_state.h"
#include "common/json.h"

namespace kerovane::ui {

using actions::isYearClosed;
using actions::listOf;

// A member written as text for a field or a label: numbers in their shortest
// form, text as it is, anything else (absent, null) as empty text. Unlike
// textOrEmpty, 0 stays "0".
QString fieldText(const Json& object, std::string_view key);

// The `key` of the row of `rows` whose id reads as `id`, or empty text when
// no row has that id.
QString fieldOfRow(const Json& rows, const QString& id, std::string_view key);

}  // namespace kerovane::ui

#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// A value written as fieldText writes a member.
QString valueText(const Json& value);

inline QString qText(const std::string& text)
{
    return QString::fromStdString(text);
}

// The typed row of `rows` whose id reads as `id`, or null.
template <typename Row> const Row* rowWithId(const std::vector<Row>& rows, const QString& id)
{
    bool ok = false;
    const std::int64_t wanted = id.toLongLong(&ok);
    if (!ok)
        return nullptr;
    for (const Row& row : rows) {
        if (row.id == wanted)
            return &row;
    }
    return nullptr;
}

}  // namespace kerovane::ui

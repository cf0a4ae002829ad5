/*
 * Writes JSON values as display text, alone, as a member of an object, or as a member of the row
 * with a given id. Ids are compared as text, so a row whose id is the string "7" or the number 7
 * answers to "7".
 */
#include "ui/frame/state_fields.h"

#include "common/values.h"

namespace kerovane::ui {

QString valueText(const Json& value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_number())
        return QString::fromStdString(shortestNumberText(value.get<double>()));
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

QString fieldText(const Json& object, std::string_view key)
{
    const Json* value = member(object, key);
    return value ? valueText(*value) : QString();
}

QString fieldOfRow(const Json& rows, const QString& id, std::string_view key)
{
    for (const Json& row : rows) {
        // The first matching row ends the search, even when its member is absent and the result is
        // empty.
        if (fieldText(row, "id") == id)
            return fieldText(row, key);
    }
    return {};
}

}  // namespace kerovane::ui

/*
 * Shared helpers of the record operations: they clean and check request fields, turn them into
 * values to bind, and build the usual replies. Cleaning works on a copy of the request, so callers
 * must read the fields from the returned value.
 */
#include "actions/record_values.h"

#include <string>

#include "common/error.h"
#include "common/text.h"
#include "common/values.h"
#include "database/database.h"

namespace kerovane::actions {

namespace {

// Single turns each line break or tab into a space, counting a CR LF pair once: a, CR, LF, b gives
// "a b". Multi keeps tabs, CR and LF as they are. Other control characters are dropped, and so are
// vertical tabs and form feeds under Multi.
std::string cleanText(std::string_view text, TextLines lines)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t control = controlCharacterLength(text, i);
        if (control == 0) {
            out += text[i++];
            continue;
        }
        const char c = text[i];
        const bool breaksLine = c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
        if (breaksLine && lines == TextLines::Multi && c != '\v' && c != '\f')
            out += c;
        else if (breaksLine && lines == TextLines::Single && !(c == '\n' && i > 0 && text[i - 1] == '\r'))
            out += ' ';
        // Advances by the whole length of the control character, which may be more than one byte.
        i += control;
    }
    return out;
}

}  // namespace

Json withCleanTexts(const Json& body, std::initializer_list<TextField> fields)
{
    Json clean = body;
    if (!clean.is_object())
        return clean;
    for (const TextField& field : fields) {
        const auto it = clean.find(field.name);
        if (it != clean.end() && it->is_string())
            *it = cleanText(it->get_ref<const std::string&>(), field.lines);
    }
    return clean;
}

// Only missing, null and blank text are refused; a value of another type, such as a number,
// passes.
void requireName(const Json& body, std::string_view name, const char* message)
{
    const Json* value = member(body, name);
    if (value == nullptr || value->is_null() ||
        (value->is_string() && trimWhiteSpace(value->get_ref<const std::string&>()).empty()))
        throw Error(message);
}

Json asReceived(const Json& body, std::string_view name)
{
    const Json* value = member(body, name);
    return value ? *value : Json(nullptr);
}

// An empty value gives 0, while a filled one with no leading integer gives `whenNoDigits`, so a
// caller can tell the two apart.
Json orderValue(const Json& body, std::string_view name, const Json& whenNoDigits)
{
    const Json* value = member(body, name);
    if (isEmptyValue(value))
        return 0;
    const auto order = leadingInteger(value);
    return order ? Json(*order) : whenNoDigits;
}

long long countValue(const Json& item, std::string_view name)
{
    const Json* value = member(item, name);
    if (isEmptyValue(value))
        return 0;
    const auto count = leadingInteger(value);
    // Negative counts become 0: -3 gives 0, 4 stays 4.
    return count && *count > 0 ? *count : 0;
}

Json rowById(db::Database& db, std::string_view table, const Json& id)
{
    // SQL cannot bind a table name, so it is joined into the text and must be a fixed name from
    // the code, not request data.
    return db::selectFirstRow(db, "SELECT * FROM " + std::string(table) + " WHERE id = ?", Json::array({id}));
}

Json okResult()
{
    return Json{{"ok", true}};
}

Json okSaved(std::size_t saved)
{
    return Json{{"ok", true}, {"saved", saved}};
}

const Json& itemsOf(const Json& body)
{
    // Static because the function returns a reference, which must outlive the call. Otherwise the
    // reference points into `body`, which the caller has to keep alive.
    static const Json kNone = Json::array();
    const Json* items = member(body, "items");
    if (items == nullptr || items->is_null())
        return kNone;
    if (!items->is_array())
        throw Error("Requête invalide : « items » doit être une liste.");
    return *items;
}

}  // namespace kerovane::actions

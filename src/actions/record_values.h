#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "common/json.h"

namespace kerovane::db {
class Database;
}

namespace kerovane::actions {

// Whether a stored text may span several lines.
enum class TextLines { Single, Multi };

struct TextField {
    std::string_view name;
    TextLines lines;
};

// A copy of `body` whose listed members, where they are text, hold no control
// character: C0 controls, DEL and C1 controls are dropped, except that in a
// Multi text tabs and line breaks stay, and in a Single text each tab or line
// break (a CR LF pair counting as one) becomes a blank. Names end up in file
// names and one-line cells, where a NUL or an escape breaks them.
Json withCleanTexts(const Json& body, std::initializer_list<TextField> fields);

// Throws `message` when the member is absent, null, or text of white space
// only (no-break spaces included): a name that shows as nothing would leave
// every list and drop-down that names the record looking empty.
void requireName(const Json& body, std::string_view name, const char* message);

// The member as the request sent it, null when absent.
Json asReceived(const Json& body, std::string_view name);

// A display order: 0 when empty, else the leading integer of its text
// ("2.8" -> 2); text without one gives `whenNoDigits`.
Json orderValue(const Json& body, std::string_view name, const Json& whenNoDigits);

// A whole count (absences, delays): 0 when empty, when without a leading
// integer, or when negative.
long long countValue(const Json& item, std::string_view name);

// The row of `table` with that id, or null ("table" is one of ours, never
// user text).
Json rowById(db::Database& db, std::string_view table, const Json& id);

// {"ok": true}, and {"ok": true, "saved": n} for the bulk saves.
Json okResult();
Json okSaved(std::size_t saved);

// The body's `items`: absent or null is an empty list. Throws a French
// message when it is something else, rather than reporting nothing saved.
const Json& itemsOf(const Json& body);

}  // namespace kerovane::actions

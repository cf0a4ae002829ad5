#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/json.h"

namespace kerovane::actions {

// The customisation page's form: a copy of the settings whose fields hold
// what was typed. These functions are the page's list rules, kept out of the
// window so that the window and its tests share them with the card drawing.

// The two lists of the form.
enum class FormList {
    Columns,  // table_columns: {title, width}
    SummaryRows,  // summary_rows: {title, key}
};

// The list as the page shows it and the card draws it: an empty list gives
// the defaults, an emptied title the default title of its position (or
// "Colonne n" / "Ligne n" beyond the defaults), a title of blanks drops its
// entry, an emptied width the default width of its position (18 beyond the
// seventh), a width below 8 shows 8, a missing key "empty".
Json formList(const Json& form, FormList list);

// The form with the list replaced by its shown form in which entry `index`
// has `key` ("title", "width" or "key") replaced by `value` as typed. An
// index past the shown list changes nothing.
Json withEntryEdited(Json form, FormList list, size_t index, std::string_view key, const Json& value);

// The form with the list replaced by its shown form without entry `index`.
// Removing the last entry leaves an empty list, which shows the defaults.
Json withEntryRemoved(Json form, FormList list, size_t index);

// The form with the list replaced by its shown form followed by a new entry:
// "Colonne n" of width 20, or "Ligne n" with the key "empty", n being the
// shown entries plus one.
Json withEntryAdded(Json form, FormList list);

// The paper size the form's select shows: "A5", "A4" or "A3".
std::string formPaperSize(const Json& form);

// The keys a summary row may take, with the labels the page offers them
// under, in the order offered.
const std::vector<std::pair<std::string, std::string>>& summaryKeyLabels();

}  // namespace kerovane::actions

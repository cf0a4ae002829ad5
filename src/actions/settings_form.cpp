/*
 * Edits the column and summary row lists of a settings form held as Json. Each edit takes the form
 * by value, gets the list through formList, changes it, stores it under listKey and returns the
 * new form, so the caller's own form stays as it was until it takes the result.
 */
#include "actions/settings_form.h"

#include "common/values.h"
#include "store/settings.h"

namespace kerovane::actions {

namespace {

const char* listKey(FormList list)
{
    return list == FormList::Columns ? "table_columns" : "summary_rows";
}

}  // namespace

Json formList(const Json& form, FormList list)
{
    return list == FormList::Columns ? store::displayColumns(form) : store::displaySummaryRows(form);
}

Json withEntryEdited(Json form, FormList list, size_t index, std::string_view key, const Json& value)
{
    Json entries = formList(form, list);
    // An index past the end edits nothing, but the list is still written back as formList gave it.
    if (index < entries.size())
        entries[index][std::string(key)] = value;
    form[listKey(list)] = std::move(entries);
    return form;
}

Json withEntryRemoved(Json form, FormList list, size_t index)
{
    Json entries = formList(form, list);
    if (index < entries.size())
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
    form[listKey(list)] = std::move(entries);
    return form;
}

Json withEntryAdded(Json form, FormList list)
{
    Json entries = formList(form, list);
    // Counts entries and is no lasting number: with two columns left after a removal, the next is
    // "Colonne 3" again.
    const std::string number = std::to_string(entries.size() + 1);
    if (list == FormList::Columns)
        entries.push_back(Json{{"title", "Colonne " + number}, {"width", 20}});
    else
        entries.push_back(Json{{"title", "Ligne " + number}, {"key", "empty"}});
    form[listKey(list)] = std::move(entries);
    return form;
}

std::string formPaperSize(const Json& form)
{
    return store::normalizePaperSize(memberOrNull(form, "paper_size"));
}

const std::vector<std::pair<std::string, std::string>>& summaryKeyLabels()
{
    // Built on the first call and kept, so the returned reference stays valid. "empty" is the key
    // withEntryAdded gives a new row.
    static const std::vector<std::pair<std::string, std::string>> labels{
        {"total", "Total"},
        {"average", "Moyenne"},
        {"rank", "Rang"},
        {"bestAverage", "Meilleure moyenne"},
        {"classAverage", "Moyenne de classe"},
        {"empty", "Vide"},
    };
    return labels;
}

}  // namespace kerovane::actions

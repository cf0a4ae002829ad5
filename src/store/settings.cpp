#include "store/settings.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "common/json_reader.h"
#include "common/text.h"
#include "common/values.h"
#include "database/database.h"
#include "store/default_lists.h"

namespace kerovane::store {

namespace {

struct NumberField {
    const char* name;
    double fallback;
    double minimum;  // -infinity when unbounded
};

constexpr double kUnbounded = -HUGE_VAL;

// Every number field of the record with its default and minimum, in column
// order (table_rows has its own rule).
constexpr NumberField kNumberFields[] = {
    {"grade_max", 20, kUnbounded},      {"passing_average", 10, kUnbounded}, {"subject_width", 32, 18},
    {"summary_label_width", 35, 15},    {"summary_value_width", 18, 10},     {"summary_row_height", 8, 5},
    {"appreciation_box_width", 88, 35}, {"appreciation_box_height", 26, 12},
};

const NumberField& numberField(const char* name)
{
    for (const auto& field : kNumberFields)
        if (std::string_view(field.name) == name)
            return field;
    return kNumberFields[0];
}

Json readNumber(const Json& source, const NumberField& field)
{
    return numberJson(std::max(toNumber(member(source, field.name), field.fallback), field.minimum));
}

// Empty, absent or 0 -> 10; else its leading integer (none or 0 -> 10); at least 1.
long long tableRows(const Json* value)
{
    if (isEmptyValue(value))
        return 10;
    auto rows = leadingInteger(value);
    if (!rows || *rows == 0)
        return 10;
    return std::max<long long>(*rows, 1);
}

// The list a stored value designates, or nullopt for "use the defaults".
std::optional<Json> storedList(const Json* value)
{
    if (value == nullptr)
        return std::nullopt;
    Json list;
    if (value->is_array()) {
        list = *value;
    } else if (value->is_string() && !value->get_ref<const std::string&>().empty()) {
        // Stored text may come from a restored backup: a list nested beyond
        // reason reads as no list at all.
        list = readJson(value->get_ref<const std::string&>()).value;
    } else {
        return std::nullopt;
    }
    if (!list.is_array() || list.empty())
        return std::nullopt;
    return list;
}

Json defaultAt(const Json& defaults, size_t i, const char* key)
{
    return i < defaults.size() ? defaults[i][key] : Json();
}

enum class Titles { Trimmed, AsTyped };

// Shared by the four list readers: a missing title takes the default of its
// position or a numbered one; entries whose title is blank are dropped.
template <typename Second>
Json buildList(const Json& list, const Json& defaults, const char* fallbackTitle, Titles titles, Second second)
{
    Json out = Json::array();
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& entry = list[i];
        const Json* title = member(entry, "title");
        std::string text;
        if (!isEmptyValue(title))
            text = textOrEmpty(title);
        else if (i < defaults.size())
            text = defaults[i]["title"].get<std::string>();
        else
            text = fallbackTitle + std::to_string(i + 1);
        const std::string trimmed = trimWhiteSpace(text);
        if (trimmed.empty())
            continue;
        Json item = Json::object();
        item["title"] = titles == Titles::Trimmed ? trimmed : text;
        second(item, entry, i);
        out.push_back(std::move(item));
    }
    return out;
}

// The store's lists: the stored JSON text or a list, titles trimmed.
template <typename Second>
Json normalizeList(const Json* value, const Json& defaults, const char* fallbackTitle, Second second)
{
    return buildList(storedList(value).value_or(defaults), defaults, fallbackTitle, Titles::Trimmed, second);
}

// The interface's lists: only a non-empty list counts, titles as typed.
template <typename Second>
Json displayList(const Json& settings, const char* key, const Json& defaults, const char* fallbackTitle, Second second)
{
    const Json* value = member(settings, key);
    const Json& list = value && value->is_array() && !value->empty() ? *value : defaults;
    return buildList(list, defaults, fallbackTitle, Titles::AsTyped, second);
}

const char* const kColourFields[] = {"primary_color",      "secondary_color", "background_color",  "paper_background",
                                     "table_header_color", "title_color",     "table_border_color"};

}  // namespace

std::string normalizePaperSize(const Json& value)
{
    const std::string text = isEmptyValue(value) ? std::string("A4") : upperCase(textOrEmpty(&value));
    if (text == "A5" || text == "A4" || text == "A3")
        return text;
    return "A4";
}

Json normalizeColumns(const Json& row)
{
    return normalizeList(member(row, "table_columns"), defaultColumns(), "Colonne ",
                         [](Json& item, const Json& entry, size_t i) {
                             const Json fallback = defaultAt(defaultColumns(), i, "width");
                             const double width =
                                 toNumber(member(entry, "width"), fallback.is_null() ? 20.0 : fallback.get<double>());
                             item["width"] = numberJson(std::max(width, 8.0));
                         });
}

// The key of a summary row: its own, the default row's at that position, or
// `fallback` beyond the defaults.
static auto summaryKey(const char* fallback)
{
    return [fallback](Json& item, const Json& entry, size_t i) {
        const Json* key = member(entry, "key");
        if (!isEmptyValue(key))
            item["key"] = textOrEmpty(key);
        else if (i < defaultSummaryRows().size())
            item["key"] = defaultSummaryRows()[i]["key"];
        else
            item["key"] = fallback;
    };
}

Json normalizeSummaryRows(const Json& row)
{
    return normalizeList(member(row, "summary_rows"), defaultSummaryRows(), "Ligne ", summaryKey("custom"));
}

const Json& defaultSettings()
{
    static const Json settings = [] {
        Json s = Json::object();
        s["primary_color"] = "#111111";
        s["secondary_color"] = "#666666";
        s["background_color"] = "#FFF36D";
        s["paper_background"] = "#ffffff";
        s["table_header_color"] = "#ffffff";
        s["title_color"] = "#111111";
        s["table_border_color"] = "#444444";
        s["paper_size"] = "A4";
        s["grade_max"] = 20;
        s["passing_average"] = 10;
        s["table_rows"] = 10;
        s["subject_width"] = 32;
        s["table_columns"] = defaultColumns();
        s["show_student_photo"] = false;
        s["summary_rows"] = defaultSummaryRows();
        s["summary_label_width"] = 35;
        s["summary_value_width"] = 18;
        s["summary_row_height"] = 8;
        s["appreciation_box_width"] = 88;
        s["appreciation_box_height"] = 26;
        return s;
    }();
    return settings;
}

Json normalizeSettings(const Json& row)
{
    Json settings = row.is_object() ? row : Json::object();
    // A field the row lacks takes its default, after the row's own columns.
    for (const auto& [key, value] : defaultSettings().items())
        if (!settings.contains(key))
            settings[key] = value;

    for (const char* colour : {"title_color", "table_border_color"})
        if (isEmptyValue(member(settings, colour)))
            settings[colour] = defaultSettings()[colour];
    settings["paper_size"] = normalizePaperSize(settings["paper_size"]);
    for (const auto& field : kNumberFields)
        settings[field.name] = readNumber(settings, field);
    settings["table_rows"] = tableRows(member(settings, "table_rows"));
    settings["table_columns"] = normalizeColumns(settings);
    settings["summary_rows"] = normalizeSummaryRows(settings);
    const Json* photo = member(settings, "show_student_photo");
    settings["show_student_photo"] = !isEmptyValue(photo) && toNumber(photo, 0.0) != 0;
    return settings;
}

Json saveSettings(db::Database& db, const Json& body)
{
    auto listText = [&](const char* key, Json (*normalize)(const Json&), const Json& defaults) {
        const Json* sent = member(body, key);
        Json holder = Json::object();
        if (sent == nullptr || sent->is_null())
            holder[key] = defaults.dump();
        else if (sent->is_string())
            holder[key] = *sent;
        else
            holder[key] = sent->dump();
        return storedListText(normalize(holder));
    };

    Json values = Json::array();
    for (const char* colour : kColourFields)
        values.push_back(valueOr(member(body, colour), defaultSettings()[colour]));
    const Json* paper = member(body, "paper_size");
    values.push_back(normalizePaperSize(paper ? *paper : Json()));
    values.push_back(readNumber(body, numberField("grade_max")));
    values.push_back(readNumber(body, numberField("passing_average")));
    values.push_back(tableRows(member(body, "table_rows")));
    values.push_back(readNumber(body, numberField("subject_width")));
    values.push_back(listText("table_columns", normalizeColumns, defaultColumns()));
    const Json* photo = member(body, "show_student_photo");
    const bool showPhoto =
        photo && ((photo->is_boolean() && photo->get<bool>()) || (photo->is_number() && photo->get<double>() != 0));
    values.push_back(showPhoto ? 1 : 0);
    values.push_back(listText("summary_rows", normalizeSummaryRows, defaultSummaryRows()));
    for (const char* name : {"summary_label_width", "summary_value_width", "summary_row_height",
                             "appreciation_box_width", "appreciation_box_height"})
        values.push_back(readNumber(body, numberField(name)));

    db.execute("UPDATE bulletin_settings SET primary_color=?, secondary_color=?, background_color=?, "
               "paper_background=?, table_header_color=?, title_color=?, table_border_color=?, paper_size=?, "
               "grade_max=?, passing_average=?, table_rows=?, subject_width=?, table_columns=?, "
               "show_student_photo=?, summary_rows=?, summary_label_width=?, summary_value_width=?, "
               "summary_row_height=?, appreciation_box_width=?, appreciation_box_height=? WHERE id=1",
               values);
    return normalizeSettings(db::selectFirstRow(db, "SELECT * FROM bulletin_settings WHERE id=1"));
}

Json displayColumns(const Json& settings)
{
    return displayList(settings, "table_columns", defaultColumns(), "Colonne ",
                       [](Json& item, const Json& entry, size_t i) {
                           const Json fallback = defaultAt(defaultColumns(), i, "width");
                           const double positionDefault = fallback.is_null() ? 18.0 : fallback.get<double>();
                           const Json* width = member(entry, "width");
                           const double value =
                               isEmptyValue(width) ? positionDefault : toNumber(width, positionDefault);
                           item["width"] = numberJson(std::max(value, 8.0));
                       });
}

Json displaySummaryRows(const Json& settings)
{
    return displayList(settings, "summary_rows", defaultSummaryRows(), "Ligne ", summaryKey("empty"));
}

}  // namespace kerovane::store

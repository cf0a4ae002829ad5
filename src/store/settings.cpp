/*
 * Converts the report card settings between their database row, the JSON the interface works on
 * and the typed record used for drawing. kFields gives the names, defaults and minimums;
 * normalizeSettings() completes and clamps a row with them, and saveSettings() applies the same
 * readers to a request body, updates row 1 and returns that row normalized. The two lists, table
 * columns and summary rows, go through buildList() in two variants: one for storage, which also
 * parses JSON text and trims titles, and one for display, which takes arrays only and keeps titles
 * as typed. drawingSettings() builds on the display variant.
 */
#include "store/settings.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "common/json_reader.h"
#include "common/text.h"
#include "common/values.h"
#include "database/database.h"
#include "store/default_lists.h"

namespace kerovane::store {

namespace {

// Every field of the record with its default, in column order: the one place
// the defaults are written. Numbers also carry their minimum (table_rows has
// a rule of its own).
enum class FieldKind { Colour, Text, Number, Rows, Columns, Flag, SummaryRows };

// `text` is null for every kind but Colour and Text, so field(name).text may be read for those two
// kinds only.
struct Field {
    const char* name;
    FieldKind kind;
    const char* text;  // default of a colour or text
    double number;  // default of a number (or 1/0 of the flag)
    double minimum;  // -infinity when unbounded
};

constexpr double kUnbounded = -HUGE_VAL;

// The colours must stay in this order: saveSettings() walks the table and binds them to the first
// seven placeholders of its UPDATE. The two lists have no default here; defaultSettings() takes
// theirs from defaultColumns() and defaultSummaryRows().
constexpr Field kFields[] = {
    {"primary_color", FieldKind::Colour, "#111111", 0, 0},
    {"secondary_color", FieldKind::Colour, "#666666", 0, 0},
    {"background_color", FieldKind::Colour, "#FFF36D", 0, 0},
    {"paper_background", FieldKind::Colour, "#ffffff", 0, 0},
    {"table_header_color", FieldKind::Colour, "#ffffff", 0, 0},
    {"title_color", FieldKind::Colour, "#111111", 0, 0},
    {"table_border_color", FieldKind::Colour, "#444444", 0, 0},
    {"paper_size", FieldKind::Text, "A4", 0, 0},
    {"grade_max", FieldKind::Number, nullptr, 20, kUnbounded},
    {"passing_average", FieldKind::Number, nullptr, 10, kUnbounded},
    {"table_rows", FieldKind::Rows, nullptr, 10, 1},
    {"subject_width", FieldKind::Number, nullptr, 32, 18},
    {"table_columns", FieldKind::Columns, nullptr, 0, 0},
    {"show_student_photo", FieldKind::Flag, nullptr, 0, 0},
    {"summary_rows", FieldKind::SummaryRows, nullptr, 0, 0},
    {"summary_label_width", FieldKind::Number, nullptr, 35, 15},
    {"summary_value_width", FieldKind::Number, nullptr, 18, 10},
    {"summary_row_height", FieldKind::Number, nullptr, 8, 5},
    {"appreciation_box_width", FieldKind::Number, nullptr, 88, 35},
    {"appreciation_box_height", FieldKind::Number, nullptr, 26, 12},
};

// A field of the table above by name; a name that is not there is a
// programming error, caught by the tests at once rather than read as another
// field.
constexpr const Field& field(std::string_view name)
{
    for (const Field& f : kFields)
        if (name == f.name)
            return f;
    throw std::logic_error("unknown settings field");
}

Json readNumber(const Json& source, const Field& f)
{
    // Clamps from below only: a subject_width of 5 becomes 18, while grade_max and
    // passing_average, whose minimum is minus infinity, are left as they are.
    return numberJson(std::max(toNumber(member(source, f.name), f.number), f.minimum));
}

// Empty, absent or 0 -> 10; else its leading integer (none or 0 -> 10); at least 1.
long long tableRows(const Json* value)
{
    if (isEmptyValue(value))
        return 10;
    auto rows = leadingInteger(value);
    if (!rows || *rows == 0)
        return 10;
    // Zero has already become 10 above, so this raises negative values only: -3 gives 1.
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
    // An empty list counts as no list, so removing every entry brings the defaults back instead of
    // a card without columns. Text that parses to something other than an array ends here too.
    if (!list.is_array() || list.empty())
        return std::nullopt;
    return list;
}

Json defaultAt(const Json& defaults, size_t i, const char* key)
{
    // Null beyond the defaults tells the caller to use its own fallback, which differs between
    // storing (20) and displaying (18). Within the defaults the key must exist, since reading a
    // const JSON object cannot add it.
    return i < defaults.size() ? defaults[i][key] : Json();
}

// Affects only the title that is written out: in both modes a title that is blank once trimmed
// drops its entry.
enum class Titles { Trimmed, AsTyped };

// A column's `source` stays when it names something a card can show; any
// other value is dropped, and the column's title chooses as before.
void keepSource(Json& item, const Json& entry)
{
    const Json* source = member(entry, "source");
    if (source != nullptr && source->is_string() && isColumnSource(source->get<std::string>()))
        item["source"] = *source;
}

// Shared by the four list readers: a missing title takes the default of its
// position or a numbered one; entries whose title is blank are dropped.
template <typename Second>
Json buildList(const Json& list, const Json& defaults, const char* fallbackTitle, Titles titles, Second second)
{
    Json out = Json::array();
    // `i` is the position in the incoming list, not in the output, so a dropped entry does not
    // shift the defaults of those after it. An untitled entry at index 12, beyond the defaults, is
    // named "Colonne 13" when the fallback is "Colonne ".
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
        // The item is built afresh: apart from the title, only what `second` copies from the entry
        // survives, and unknown members disappear.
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
    // The list made by value_or() is a temporary that lives until buildList() returns, which is
    // long enough because the result is a new array.
    return buildList(storedList(value).value_or(defaults), defaults, fallbackTitle, Titles::Trimmed, second);
}

// The interface's lists: only a non-empty list counts, titles as typed.
template <typename Second>
Json displayList(const Json& settings, const char* key, const Json& defaults, const char* fallbackTitle, Second second)
{
    // JSON text is not parsed here, unlike in normalizeList(): settings whose list is still text
    // show the defaults, so they should have passed through normalizeSettings() first.
    const Json* value = member(settings, key);
    const Json& list = value && value->is_array() && !value->empty() ? *value : defaults;
    return buildList(list, defaults, fallbackTitle, Titles::AsTyped, second);
}

}  // namespace

bool isColumnSource(std::string_view source)
{
    static constexpr std::string_view kSources[] = {"grade",       "coefficient",   "points",       "rank",
                                                    "observation", "class_average", "class_lowest", "class_highest"};
    // Something other than white space must follow the prefix. Whether an assessment of that name
    // exists is not checked, so a column may keep a source that matches none.
    if (source.starts_with(kAssessmentSource))
        return !trimWhiteSpace(source.substr(kAssessmentSource.size())).empty();
    return std::find(std::begin(kSources), std::end(kSources), source) != std::end(kSources);
}

std::string normalizePaperSize(const Json& value)
{
    // Case does not matter, so "a5" gives "A5"; any other size, such as "Letter", falls back to
    // "A4".
    const std::string text = isEmptyValue(value) ? std::string("A4") : upperCase(textOrEmpty(&value));
    if (text == "A5" || text == "A4" || text == "A3")
        return text;
    return "A4";
}

Json normalizeColumns(const Json& row)
{
    return normalizeList(member(row, "table_columns"), defaultColumns(), "Colonne ",
                         [](Json& item, const Json& entry, size_t i) {
                             // The entry's own width comes first, then the default column's at the
                             // same position, then 20. The minimum of 8 applies to all three, so a
                             // stored width of 3 becomes 8.
                             const Json fallback = defaultAt(defaultColumns(), i, "width");
                             const double width =
                                 toNumber(member(entry, "width"), fallback.is_null() ? 20.0 : fallback.get<double>());
                             item["width"] = numberJson(std::max(width, 8.0));
                             keepSource(item, entry);
                         });
}

// The key of a summary row: its own, the default row's at that position, or
// `fallback` beyond the defaults.
static auto summaryKey(const char* fallback)
{
    // Captures the pointer and not the text, so callers must pass a string that outlives the
    // lambda, as the literals below do. A row with its own title but no key still takes the key of
    // the default row at its position.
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
    // Built once, on the first call, and shared afterwards, so the returned reference stays valid
    // for the rest of the run. The two lists are held as JSON arrays here, not as the text the
    // database stores.
    static const Json settings = [] {
        Json s = Json::object();
        for (const Field& f : kFields) {
            switch (f.kind) {
            case FieldKind::Colour:
            case FieldKind::Text:
                s[f.name] = f.text;
                break;
            case FieldKind::Number:
            case FieldKind::Rows:
                s[f.name] = numberJson(f.number);
                break;
            case FieldKind::Columns:
                s[f.name] = defaultColumns();
                break;
            case FieldKind::Flag:
                s[f.name] = f.number != 0;
                break;
            case FieldKind::SummaryRows:
                s[f.name] = defaultSummaryRows();
                break;
            }
        }
        return s;
    }();
    return settings;
}

Json normalizeSettings(const Json& row)
{
    // Starts from the whole row, so columns that kFields does not know, such as id and title, are
    // passed on. Anything that is not an object, such as the null of a missing row, yields the
    // defaults. A key that is present with a null value is not filled in below and is left to the
    // readers that follow.
    Json settings = row.is_object() ? row : Json::object();
    // A field the row lacks takes its default, after the row's own columns.
    for (const auto& [key, value] : defaultSettings().items())
        if (!settings.contains(key))
            settings[key] = value;

    // The other colours pass through as the row holds them.
    for (const char* colour : {"title_color", "table_border_color"})
        if (isEmptyValue(member(settings, colour)))
            settings[colour] = field(colour).text;
    settings["paper_size"] = normalizePaperSize(settings["paper_size"]);
    // table_rows has the kind Rows and is skipped here, because its 0 means 10 and not the minimum
    // of 1.
    for (const Field& f : kFields)
        if (f.kind == FieldKind::Number)
            settings[f.name] = readNumber(settings, f);
    settings["table_rows"] = tableRows(member(settings, "table_rows"));
    settings["table_columns"] = normalizeColumns(settings);
    settings["summary_rows"] = normalizeSummaryRows(settings);
    // Turns the stored 1 or 0 into a JSON boolean.
    const Json* photo = member(settings, "show_student_photo");
    settings["show_student_photo"] = !isEmptyValue(photo) && toNumber(photo, 0.0) != 0;
    return settings;
}

// Replaces all twenty settings at once: a colour, list or paper size missing from the body goes
// back to its default instead of keeping its stored value, so callers must send the complete
// settings. The title column is not written.
Json saveSettings(db::Database& db, const Json& body)
{
    // Gives a list the form it has in the database before normalizing it: an array is dumped to
    // text and parsed again by storedList(), so it meets the same nesting limit as text that was
    // sent. The holder carries just the one key that `normalize` looks up.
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

    // Values are bound by position, so every push_back from here on must follow the order of the
    // SET clause below; two swapped numbers would be stored in each other's column without an
    // error.
    Json values = Json::array();
    for (const Field& f : kFields)
        if (f.kind == FieldKind::Colour)
            values.push_back(valueOr(member(body, f.name), Json(f.text)));
    const Json* paper = member(body, "paper_size");
    values.push_back(normalizePaperSize(paper ? *paper : Json()));
    values.push_back(readNumber(body, field("grade_max")));
    values.push_back(readNumber(body, field("passing_average")));
    values.push_back(tableRows(member(body, "table_rows")));
    values.push_back(readNumber(body, field("subject_width")));
    values.push_back(listText("table_columns", normalizeColumns, defaultColumns()));
    // Only true or a non-zero number switches the photo on; text, even "1", leaves it off.
    const Json* photo = member(body, "show_student_photo");
    const bool showPhoto =
        photo && ((photo->is_boolean() && photo->get<bool>()) || (photo->is_number() && photo->get<double>() != 0));
    values.push_back(showPhoto ? 1 : 0);
    values.push_back(listText("summary_rows", normalizeSummaryRows, defaultSummaryRows()));
    for (const char* name : {"summary_label_width", "summary_value_width", "summary_row_height",
                             "appreciation_box_width", "appreciation_box_height"})
        values.push_back(readNumber(body, field(name)));

    // Relies on the row that ensureSchema() seeds. Without it the UPDATE would change nothing, and
    // the read that follows would find no row and return the defaults.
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
                           // Close to normalizeColumns(), but the last fallback is 18 instead of
                           // 20, and an empty width counts as missing instead of being read as a
                           // number. The minimum is 8 here too.
                           const Json fallback = defaultAt(defaultColumns(), i, "width");
                           const double positionDefault = fallback.is_null() ? 18.0 : fallback.get<double>();
                           const Json* width = member(entry, "width");
                           const double value =
                               isEmptyValue(width) ? positionDefault : toNumber(width, positionDefault);
                           item["width"] = numberJson(std::max(value, 8.0));
                           keepSource(item, entry);
                       });
}

Json displaySummaryRows(const Json& settings)
{
    // A row beyond the defaults without a key gets "empty" here, where normalizeSummaryRows()
    // gives it "custom".
    return displayList(settings, "summary_rows", defaultSummaryRows(), "Ligne ", summaryKey("empty"));
}

namespace {

// A number as a card reads it: the default stands for 0 and empty values.
double drawingNumber(const Json& settings, std::string_view name)
{
    // The minimum of the field is not applied: a subject_width of 0 becomes 32, but 5 stays 5.
    const Field& f = field(name);
    const Json* value = member(settings, name);
    const double n = toNumber(value, f.number);
    return isEmptyValue(value) || n == 0 ? f.number : n;
}

std::string drawingColour(const Json& settings, std::string_view name)
{
    // The cast yields something whose address can be taken even if valueOr() returns a temporary,
    // which lives until textOrEmpty() has returned.
    return textOrEmpty(&static_cast<const Json&>(valueOr(member(settings, name), Json(field(name).text))));
}

}  // namespace

BulletinSettings drawingSettings(const Json& settings)
{
    BulletinSettings s;
    s.primaryColor = drawingColour(settings, "primary_color");
    s.secondaryColor = drawingColour(settings, "secondary_color");
    s.backgroundColor = drawingColour(settings, "background_color");
    s.paperBackground = drawingColour(settings, "paper_background");
    s.tableHeaderColor = drawingColour(settings, "table_header_color");
    s.titleColor = drawingColour(settings, "title_color");
    s.tableBorderColor = drawingColour(settings, "table_border_color");
    s.paperSize = normalizePaperSize(memberOrNull(settings, "paper_size"));
    s.gradeMax = drawingNumber(settings, "grade_max");
    s.passingAverage = drawingNumber(settings, "passing_average");
    // Beyond a billion rows nothing would be drawn anyway.
    s.tableRows =
        std::max(1LL, static_cast<long long>(std::floor(std::min(drawingNumber(settings, "table_rows"), 1e9))));
    s.subjectWidth = drawingNumber(settings, "subject_width");
    // displayColumns() has already given each column a width of at least 8, so the 18 is only the
    // fallback toNumber() asks for. A column without a recognised source has no such member, and
    // drawing then has only its title to go by.
    for (const Json& column : displayColumns(settings))
        s.tableColumns.push_back({textOrEmpty(member(column, "title")), toNumber(member(column, "width"), 18.0),
                                  textOrEmpty(member(column, "source"))});
    s.showStudentPhoto = !isEmptyValue(member(settings, "show_student_photo"));
    for (const Json& row : displaySummaryRows(settings))
        s.summaryRows.push_back({textOrEmpty(member(row, "title")), textOrEmpty(member(row, "key"))});
    s.summaryLabelWidth = drawingNumber(settings, "summary_label_width");
    s.summaryValueWidth = drawingNumber(settings, "summary_value_width");
    s.summaryRowHeight = drawingNumber(settings, "summary_row_height");
    s.appreciationBoxWidth = drawingNumber(settings, "appreciation_box_width");
    s.appreciationBoxHeight = drawingNumber(settings, "appreciation_box_height");
    return s;
}

}  // namespace kerovane::store

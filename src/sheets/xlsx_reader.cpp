/*
 * Turns the bytes of an .xlsx workbook, which is a ZIP of XML parts, into JSON rows for its first
 * tab. readXlsx drives the work: the archive is opened in memory, the relationships tell where the
 * other parts lie, and the shared strings and date styles are loaded as tables before the cells,
 * which refer to both by index. A part is inflated whole, parsed, and reduced to plain values
 * while its document is alive. Elements are matched by local name, whatever prefix the writing
 * program chose. A missing table part gives an empty table; a damaged one throws.
 */
#include "sheets/xlsx_reader.h"

#include <zip.h>

#include <charconv>
#include <cstdlib>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "common/error.h"
#include "sheets/dates.h"
#include "sheets/sheet_rows.h"
#include "sheets/text_encoding.h"

namespace kerovane::sheets {

namespace {

// A part bigger than this once inflated is no school list but a ZIP bomb.
constexpr zip_uint64_t kMaxPartSize = 256u << 20;

const char* const kDamaged = "Ce classeur .xlsx est illisible : le fichier est endommagé ou n’est pas un classeur.";

// The archive, read from memory; closed (discarding nothing, it is only
// read) with the object.
class Archive {
public:
    // The source keeps a pointer to the bytes without copying them, so the memory behind the view
    // must outlive the Archive. A throw from here skips the destructor, hence the explicit
    // releases before it.
    explicit Archive(std::string_view bytes)
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        if (source != nullptr) {
            m_zip = zip_open_from_source(source, ZIP_RDONLY, &error);
            // A successful open takes over the source; after a failed one it is still ours to
            // free.
            if (m_zip == nullptr)
                zip_source_free(source);
        }
        zip_error_fini(&error);
        if (m_zip == nullptr)
            throw Error(kDamaged);
    }
    ~Archive() { zip_discard(m_zip); }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    // The part's bytes, or none when the archive has no part of that name
    // (in any case).
    std::optional<std::string> read(const std::string& name) const
    {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat(m_zip, name.c_str(), ZIP_FL_NOCASE, &stat) != 0)
            return std::nullopt;
        // Checked before the allocation below, which trusts this size. A part of exactly 256 MiB
        // still passes; one whose size is not recorded is refused.
        if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > kMaxPartSize)
            throw Error("Ce classeur .xlsx est trop volumineux pour une liste d’élèves.");
        zip_file_t* file = zip_fopen(m_zip, name.c_str(), ZIP_FL_NOCASE);
        if (file == nullptr)
            throw Error(kDamaged);
        std::string bytes(stat.size, '\0');
        const zip_int64_t got = bytes.empty() ? 0 : zip_fread(file, bytes.data(), bytes.size());
        // Closed before the count is checked, so that the throw leaks no handle. A negative count
        // is a read error, and a short one means the part holds less than the archive announced.
        zip_fclose(file);
        if (got < 0 || static_cast<zip_uint64_t>(got) != stat.size)
            throw Error(kDamaged);
        return bytes;
    }

private:
    zip_t* m_zip = nullptr;
};

// "x:row" gives "row", and "row" is returned as it is. The view points into the name it was given
// and must not outlive it.
std::string_view localName(const char* name)
{
    const std::string_view full(name);
    const size_t colon = full.find(':');
    return colon == std::string_view::npos ? full : full.substr(colon + 1);
}

// The first child element with that local name (writers may prefix them).
pugi::xml_node child(const pugi::xml_node& node, std::string_view name)
{
    // The type test matters because parse() keeps blank texts, which appear as nodes between the
    // elements of an indented file.
    for (const pugi::xml_node& c : node.children())
        if (c.type() == pugi::node_element && localName(c.name()) == name)
            return c;
    // A null node has no children, attributes or text, so lookups can be chained without a test at
    // every level.
    return {};
}

// load_buffer works on its own copy, so the bytes may go afterwards. Nodes are only handles into
// the document: the caller must keep it in a variable for as long as it uses them.
pugi::xml_document parse(const std::string& bytes)
{
    pugi::xml_document document;
    // Blank texts are kept: a shared string may be a single space.
    if (!document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata))
        throw Error(kDamaged);
    return document;
}

pugi::xml_node root(const pugi::xml_document& document)
{
    return document.document_element();
}

// Excel writes control characters and some others as _xHHHH_.
std::string unescapeText(std::string_view text)
{
    if (text.find("_x") == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        // An escape is seven characters long; the bound keeps its closing underscore inside the
        // text.
        if (text[i] == '_' && i + 6 < text.size() && text[i + 1] == 'x' && text[i + 6] == '_') {
            unsigned value = 0;
            const auto [end, error] = std::from_chars(text.data() + i + 2, text.data() + i + 6, value, 16);
            // from_chars stops at the first character that is no hexadecimal digit, so all four
            // must have been consumed: "_x00G1_" stays literal text.
            if (error == std::errc() && end == text.data() + i + 6) {
                appendUtf8(out, value);
                // Scanning resumes after the escape and never rereads the output. An escaped
                // underscore thus protects what follows: "_x005F_x0041_" gives "_x0041_", not "A".
                i += 7;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

// The text of an <si> or <is> element: its <t>, or the <t> of its runs;
// phonetic readings (<rPh>) are no part of it.
std::string richText(const pugi::xml_node& node)
{
    std::string text;
    // Runs are joined in document order, without a separator, as they differ only in formatting.
    // Blank nodes have an empty name and match neither case.
    for (const pugi::xml_node& part : node.children()) {
        const std::string_view name = localName(part.name());
        if (name == "t")
            text += part.child_value();
        else if (name == "r")
            text += child(part, "t").child_value();
    }
    return unescapeText(text);
}

// Part names by two keys: the id, which tells one sheet from another, and the type, for parts such
// as the styles. Several relationships of one type overwrite each other, so a sheet must be looked
// up by id.
struct Relationships {
    std::map<std::string, std::string> targetById;
    std::map<std::string, std::string> targetByType;  // the last segment of the type
};

// Relationship targets are relative to the folder of the part that owns them.
std::string resolvedTarget(const std::string& target)
{
    // Archive names have no leading slash: "/xl/styles.xml" becomes "xl/styles.xml", as does the
    // relative "styles.xml".
    if (!target.empty() && target.front() == '/')
        return target.substr(1);
    return "xl/" + target;
}

// Without the relationships part both maps stay empty and the callers fall back on the usual part
// names.
Relationships readRelationships(const Archive& archive)
{
    Relationships relationships;
    const auto bytes = archive.read("xl/_rels/workbook.xml.rels");
    if (!bytes)
        return relationships;
    const pugi::xml_document document = parse(*bytes);
    for (const pugi::xml_node& relation : root(document).children()) {
        if (localName(relation.name()) != "Relationship")
            continue;
        const std::string target = resolvedTarget(relation.attribute("Target").value());
        relationships.targetById[relation.attribute("Id").value()] = target;
        const std::string type = relation.attribute("Type").value();
        // A type is a URI ending in "/styles", for example. Without any slash, rfind gives npos,
        // which plus one wraps to 0 and keeps the whole string.
        relationships.targetByType[type.substr(type.rfind('/') + 1)] = target;
    }
    return relationships;
}

struct FirstSheet {
    std::string name;
    std::string part;
};

// The first <sheet> in document order is the first tab; its number or part name plays no role in
// the choice.
FirstSheet findFirstSheet(const Archive& archive, const Relationships& relationships)
{
    const auto workbook = archive.read("xl/workbook.xml");
    if (!workbook) {
        // An OpenDocument file is a ZIP too, so it opens normally and is recognised only here, by
        // the type it declares in its "mimetype" part.
        const auto mimetype = archive.read("mimetype");
        if (mimetype && mimetype->find("opendocument.spreadsheet") != std::string::npos)
            throw Error("Ce fichier est un classeur OpenDocument (.ods) : enregistrez-le au format .xlsx ou CSV, "
                        "puis importez-le.");
        throw Error(kDamaged);
    }
    const pugi::xml_document document = parse(*workbook);
    const pugi::xml_node sheet = child(child(root(document), "sheets"), "sheet");
    if (!sheet)
        throw Error("Ce classeur ne contient aucune feuille.");
    // The usual part name stands unless a relationship below gives another.
    FirstSheet first{sheet.attribute("name").value(), "xl/worksheets/sheet1.xml"};
    for (const pugi::xml_attribute& attribute : sheet.attributes()) {
        const std::string_view name = attribute.name();
        // The relationship id is a namespaced attribute, usually "r:id", but the prefix is free.
        // "sheetId" has no colon and does not match.
        if (name != "id" && name.ends_with(":id")) {
            const auto found = relationships.targetById.find(attribute.value());
            if (found != relationships.targetById.end())
                first.part = found->second;
        }
    }
    return first;
}

std::vector<std::string> readSharedStrings(const Archive& archive, const Relationships& relationships)
{
    const auto found = relationships.targetByType.find("sharedStrings");
    const auto bytes = archive.read(found != relationships.targetByType.end() ? found->second : "xl/sharedStrings.xml");
    std::vector<std::string> strings;
    if (!bytes)
        return strings;
    const pugi::xml_document document = parse(*bytes);
    // Each <si> adds one entry, even an empty one: cells refer to strings by position, and a
    // skipped item would shift all those after it.
    for (const pugi::xml_node& item : root(document).children())
        if (localName(item.name()) == "si")
            strings.push_back(richText(item));
    return strings;
}

// The built-in number formats that show dates (14 to 22 and the East Asian
// ones), and custom codes that show a day or a year (codes are stored in
// English whatever the language of the program: "dd/mm/yyyy").
bool isDateFormat(int id, const std::string& code)
{
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58))
        return true;
    if (code.empty())
        return false;
    bool quoted = false;
    bool bracket = false;
    // Letters count only outside quoted text, brackets and backslash escapes. "[Red]0.00" is
    // therefore no date despite its d, nor is 0" days", while "d mmm" returns true at its first
    // letter. Months alone do not decide, since m also stands for minutes.
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == '[')
            bracket = true;
        else if (!quoted && c == ']')
            bracket = false;
        else if (!quoted && !bracket && c == '\\')
            ++i;
        else if (!quoted && !bracket && (c == 'd' || c == 'D' || c == 'y' || c == 'Y'))
            return true;
    }
    return false;
}

// Whether each cell format (by its index, the s attribute of a cell) shows
// a date.
std::vector<bool> readDateStyles(const Archive& archive, const Relationships& relationships)
{
    const auto found = relationships.targetByType.find("styles");
    const auto bytes = archive.read(found != relationships.targetByType.end() ? found->second : "xl/styles.xml");
    std::vector<bool> dates;
    if (!bytes)
        return dates;
    const pugi::xml_document document = parse(*bytes);
    // Custom codes are gathered first because the cell formats below name them by id. An id
    // missing here is judged by its number alone.
    std::map<int, std::string> codes;
    for (const pugi::xml_node& format : child(root(document), "numFmts").children())
        if (localName(format.name()) == "numFmt")
            codes[format.attribute("numFmtId").as_int()] = format.attribute("formatCode").value();
    for (const pugi::xml_node& format : child(root(document), "cellXfs").children()) {
        if (localName(format.name()) != "xf")
            continue;
        const int id = format.attribute("numFmtId").as_int();
        const auto code = codes.find(id);
        // One entry for each <xf>, date or not, so that positions agree with the s attribute of
        // the cells.
        dates.push_back(isDateFormat(id, code != codes.end() ? code->second : std::string()));
    }
    return dates;
}

// The zero-based column of a reference such as "AB12", or none.
std::optional<size_t> columnOf(std::string_view reference)
{
    // Base 26 with digits from 1 to 26: in "AB12", A gives 1, B gives 1 * 26 + 2 = 28, the digit
    // ends the loop, and the result is 27. "A" gives 0.
    size_t column = 0;
    size_t letters = 0;
    for (const char c : reference) {
        if (c >= 'A' && c <= 'Z')
            column = column * 26 + static_cast<size_t>(c - 'A' + 1);
        else if (c >= 'a' && c <= 'z')
            column = column * 26 + static_cast<size_t>(c - 'a' + 1);
        else
            break;
        // A fourth letter is refused, which also keeps the sum small however long the text.
        if (++letters > 3)
            return std::nullopt;
    }
    if (letters == 0)
        return std::nullopt;
    return column - 1;
}

// The tables that cells point into. It holds references, so both vectors must outlive it.
struct SheetContext {
    const std::vector<std::string>& sharedStrings;
    const std::vector<bool>& dateStyles;
};

// The t attribute says how to read <v>; without it, or with an unknown type, the value is tried as
// a number. A missing <v> reads as an empty string.
Json cellValue(const pugi::xml_node& cell, const SheetContext& context)
{
    const std::string_view type = cell.attribute("t").value();
    const char* value = child(cell, "v").child_value();
    if (type == "s") {
        const auto index = static_cast<size_t>(std::strtoull(value, nullptr, 10));
        // An index beyond the table, or a workbook without one, gives an empty cell rather than an
        // error.
        return index < context.sharedStrings.size() ? Json(context.sharedStrings[index]) : Json("");
    }
    if (type == "inlineStr")
        return richText(child(cell, "is"));
    if (type == "str" || type == "e")
        return unescapeText(value);
    if (type == "b")
        return std::string_view(value) == "1" ? "VRAI" : "FAUX";
    // An ISO date with a possible time: "2024-09-02T00:00:00" keeps "2024-09-02".
    if (type == "d")
        return std::string(value).substr(0, 10);
    const std::string_view text(value);
    if (text.empty())
        return "";
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // from_chars ignores the locale and may stop early; a value not consumed to its end is kept as
    // text instead of being cut to its leading number.
    if (error != std::errc() || end != text.data() + text.size())
        return std::string(text);
    const auto style = static_cast<size_t>(cell.attribute("s").as_uint());
    // A missing s attribute means style 0. A serial that dateFromSerial cannot convert falls
    // through and stays a number.
    if (style < context.dateStyles.size() && context.dateStyles[style])
        if (const auto date = dateFromSerial(number))
            return *date;
    return number;
}

Json readRows(const std::string& bytes, const SheetContext& context)
{
    const pugi::xml_document document = parse(bytes);
    Json rows = Json::array();
    long long line = 0;
    for (const pugi::xml_node& row : child(root(document), "sheetData").children()) {
        if (localName(row.name()) != "row")
            continue;
        const long long number = row.attribute("r").as_llong();
        // Line numbers always grow, even when r is missing or repeated: rows marked 5, 5 and
        // unmarked get 5, 6 and 7.
        line = number > line ? number : line + 1;
        Json cells = Json::array();
        size_t next = 0;
        for (const pugi::xml_node& cell : row.children()) {
            if (localName(cell.name()) != "c")
                continue;
            // A cell without a usable reference goes just after the last one stored.
            const size_t column = columnOf(cell.attribute("r").value()).value_or(next);
            // Tested before the padding, so that a far-off reference cannot fill the row with
            // blanks.
            if (column >= kMaxColumns)
                continue;
            // Empty cells may be absent from the file: with A1 and D1 alone, two blanks are added
            // so that D1 lands at index 3.
            while (cells.size() < column)
                cells.push_back("");
            const Json value = cellValue(cell, context);
            // A column already filled, by a repeated or backward reference, is overwritten in
            // place; the others keep their positions.
            if (column < cells.size())
                cells[column] = value;
            else
                cells.push_back(value);
            next = column + 1;
        }
        appendRow(rows, line, std::move(cells));
    }
    return rows;
}

}  // namespace

Json readXlsx(std::string_view bytes)
{
    const Archive archive(bytes);
    const Relationships relationships = readRelationships(archive);
    // Comes before the tables so that an OpenDocument file gets its own message; readRelationships
    // has let it pass with empty maps.
    const FirstSheet sheet = findFirstSheet(archive, relationships);
    const std::vector<std::string> sharedStrings = readSharedStrings(archive, relationships);
    const std::vector<bool> dateStyles = readDateStyles(archive, relationships);
    const auto part = archive.read(sheet.part);
    if (!part)
        throw Error(kDamaged);
    return Json{{"format", "xlsx"}, {"sheet", sheet.name}, {"rows", readRows(*part, {sharedStrings, dateStyles})}};
}

}  // namespace kerovane::sheets

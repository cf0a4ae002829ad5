/*
 * Renders an OutputSheet as CSV text and writes it to a file. csvText walks the rows after the
 * titles; each cell becomes plain text in cellText, by its kind, and then goes through
 * appendField, which alone decides on quotes. Formatting therefore comes before quoting.
 */
#include "sheets/csv_writer.h"

#include <charconv>
#include <system_error>

#include "common/safe_file.h"
#include "sheets/dates.h"

namespace kerovane::sheets {

namespace {

// A decimal comma whatever the process's locale says (to_chars ignores it).
std::string decimalText(double value, int decimals)
{
    // Room for the longest double: 309 digits, a sign, the point and two decimals. 12.5 with two
    // decimals is written "12.50" and returned as "12,50".
    char text[400];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    std::string out(text, written.ec == std::errc() ? written.ptr : text);
    for (char& c : out)
        if (c == '.')
            c = ',';
    return out;
}

std::string cellText(const OutputCell& cell)
{
    switch (cell.kind) {
    case OutputCell::Kind::Empty:
        return {};
    case OutputCell::Kind::Text:
        return cell.text;
    case OutputCell::Kind::Decimal:
        return decimalText(cell.number, 2);
    case OutputCell::Kind::Whole:
        return decimalText(cell.number, 0);
    case OutputCell::Kind::Date:
        return frenchDate(cell.text);
    }
    return {};
}

void appendField(std::string& out, const std::string& text)
{
    // A comma needs no quotes since the separator is ";", so "12,50" stays bare. Blanks at the
    // ends are quoted because readers such as readCsv trim them otherwise. The text a;"b is
    // written "a;""b".
    const bool quote = text.find_first_of(";\"\r\n") != std::string::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' ' || text.front() == '\t'));
    if (!quote) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

std::string csvText(const OutputSheet& sheet)
{
    std::string out = "\xEF\xBB\xBF";
    // With no rows after the titles, the result is the byte-order mark alone.
    for (size_t r = sheet.titleRows; r < sheet.rows.size(); ++r) {
        const auto& row = sheet.rows[r];
        for (size_t c = 0; c < row.size(); ++c) {
            if (c > 0)
                out += ';';
            appendField(out, cellText(row[c]));
        }
        out += "\r\n";
    }
    return out;
}

void writeCsvFile(const std::filesystem::path& file, const OutputSheet& sheet)
{
    writeFileSafely(file, csvText(sheet));
}

}  // namespace kerovane::sheets

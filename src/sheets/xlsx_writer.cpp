/*
 * Builds a workbook from an OutputSheet with libxlsxwriter and delivers it as bytes or as a saved
 * file. The library writes to a path, so xlsxBytes has writeWorkbook fill a scratch file, reads it
 * back and lets the scratch object delete it; writeXlsxFile hands those bytes to writeFileSafely.
 * Within the workbook, a row is title, header or plain by its position, and writeCell picks the
 * format from that and the kind of cell. A library error stops the writing, but the workbook is
 * closed before the error is thrown.
 */
#include "sheets/xlsx_writer.h"

#include <xlsxwriter.h>

#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

#include "common/classic_numbers.h"
#include "common/error.h"
#include "common/safe_file.h"
#include "sheets/dates.h"

namespace kerovane::sheets {

namespace {

// The most a cell holds.
constexpr size_t kMaxCellText = 32767;

// A file of our own in the temporary folder, removed with the object.
class ScratchFile {
public:
    // Only chooses a name; the file itself appears when the workbook is written.
    ScratchFile()
    {
        std::random_device random;
        const auto folder = std::filesystem::temp_directory_path();
        m_path = folder / ("kerovane-" + std::to_string(random()) + std::to_string(random()) + ".xlsx");
    }
    ~ScratchFile()
    {
        // The error code keeps remove from throwing out of a destructor. A file that was never
        // created is no error either.
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
    // A copy would delete the same file a second time, perhaps while the other object still needs
    // it.
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Cut at a character boundary.
std::string cellText(const std::string& text)
{
    if (text.size() <= kMaxCellText)
        return text;
    size_t end = kMaxCellText;
    // text[end] is the first byte dropped. While it is a UTF-8 continuation byte, the cut would
    // split a character, so it moves back to the lead byte: a two-byte é at 32766 and 32767 is
    // dropped whole, leaving 32766 bytes.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

// The workbook owns these formats and frees them on closing, so the pointers must not be used
// after workbook_close.
struct Formats {
    lxw_format* title;
    lxw_format* header;
    lxw_format* headerDecimal;
    lxw_format* wrapped;
    lxw_format* decimal;
    lxw_format* whole;
    lxw_format* date;
};

Formats makeFormats(lxw_workbook* workbook)
{
    Formats formats{};
    formats.title = workbook_add_format(workbook);
    format_set_bold(formats.title);
    format_set_font_size(formats.title, 14);
    formats.header = workbook_add_format(workbook);
    format_set_bold(formats.header);
    format_set_bottom(formats.header, LXW_BORDER_THIN);
    format_set_text_wrap(formats.header);
    format_set_align(formats.header, LXW_ALIGN_VERTICAL_TOP);
    // A cell takes a single format, so a number in a header row needs one that joins the header's
    // look to a number format.
    formats.headerDecimal = workbook_add_format(workbook);
    format_set_bold(formats.headerDecimal);
    format_set_bottom(formats.headerDecimal, LXW_BORDER_THIN);
    format_set_num_format(formats.headerDecimal, "0.##");
    format_set_align(formats.headerDecimal, LXW_ALIGN_LEFT);
    formats.wrapped = workbook_add_format(workbook);
    format_set_text_wrap(formats.wrapped);
    formats.decimal = workbook_add_format(workbook);
    format_set_num_format(formats.decimal, "0.00");
    formats.whole = workbook_add_format(workbook);
    format_set_num_format(formats.whole, "0");
    formats.date = workbook_add_format(workbook);
    format_set_num_format(formats.date, "dd/mm/yyyy");
    format_set_align(formats.date, LXW_ALIGN_LEFT);
    return formats;
}

// rowFormat is the title or header format, or null for a plain row. It is also compared by address
// to recognise header rows, so it must come from the same Formats.
lxw_error writeCell(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t column, const OutputCell& cell,
                    const Formats& formats, lxw_format* rowFormat)
{
    switch (cell.kind) {
    case OutputCell::Kind::Empty:
        // A blank with a format keeps the border unbroken under an empty header cell; in a plain
        // row nothing needs writing.
        return rowFormat ? worksheet_write_blank(worksheet, row, column, rowFormat) : LXW_NO_ERROR;
    case OutputCell::Kind::Text: {
        const std::string text = cellText(cell.text);
        // The row's format wins; otherwise a text with a line break gets wrapping, without which
        // it would show on one line.
        lxw_format* format = rowFormat ? rowFormat : text.find('\n') != std::string::npos ? formats.wrapped : nullptr;
        return worksheet_write_string(worksheet, row, column, text.c_str(), format);
    }
    case OutputCell::Kind::Decimal:
        return worksheet_write_number(worksheet, row, column, cell.number,
                                      rowFormat == formats.header ? formats.headerDecimal : formats.decimal);
    case OutputCell::Kind::Whole:
        return worksheet_write_number(worksheet, row, column, cell.number,
                                      rowFormat == formats.header ? formats.headerDecimal : formats.whole);
    case OutputCell::Kind::Date:
        // Dates keep their own format even in title and header rows, as a serial without a date
        // format would show as a bare number. A text that is no date is written as it stands.
        if (const auto serial = serialFromDate(cell.text))
            return worksheet_write_number(worksheet, row, column, *serial, formats.date);
        return worksheet_write_string(worksheet, row, column, cellText(cell.text).c_str(), rowFormat);
    }
    return LXW_NO_ERROR;
}

[[noreturn]] void fail(lxw_error error)
{
    throw Error(std::string("Impossible d’écrire le classeur : ") + lxw_strerror(error) + ".");
}

void writeWorkbook(const std::filesystem::path& path, const OutputSheet& sheet)
{
    // The library prints numbers with printf: "<v>7,75</v>" on a French desktop.
    const ClassicNumbers classicNumbers;
    lxw_workbook* workbook = workbook_new(path.string().c_str());
    if (workbook == nullptr)
        throw Error("Impossible de préparer le classeur dans le dossier temporaire.");
    const Formats formats = makeFormats(workbook);
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, worksheetName(sheet.name).c_str());
    lxw_error error = worksheet ? LXW_NO_ERROR : LXW_ERROR_MEMORY_MALLOC_FAILED;

    // This loop and the next stop at the first error, which is kept for the report after closing.
    for (size_t c = 0; c < sheet.columnWidths.size() && error == LXW_NO_ERROR; ++c)
        error = worksheet_set_column(worksheet, lxw_col_t(c), lxw_col_t(c), sheet.columnWidths[c], nullptr);
    for (size_t r = 0; r < sheet.rows.size() && error == LXW_NO_ERROR; ++r) {
        lxw_format* rowFormat = nullptr;
        // With one title row and two header rows, row 0 is title, rows 1 and 2 are header, and
        // plain rows start at 3.
        if (r < sheet.titleRows)
            rowFormat = formats.title;
        else if (r < sheet.titleRows + sheet.headerRows)
            rowFormat = formats.header;
        const auto& row = sheet.rows[r];
        for (size_t c = 0; c < row.size() && error == LXW_NO_ERROR; ++c)
            error = writeCell(worksheet, lxw_row_t(r), lxw_col_t(c), row[c], formats, rowFormat);
    }
    // The position given is the first cell that scrolls, so the sum of both counts holds exactly
    // those rows in view. Without title or header rows nothing is frozen, columns included.
    if (error == LXW_NO_ERROR && sheet.headerRows + sheet.titleRows > 0)
        worksheet_freeze_panes(worksheet, lxw_row_t(sheet.titleRows + sheet.headerRows),
                               lxw_col_t(sheet.frozenColumns));
    // Closing frees the workbook whatever happened before.
    const lxw_error closed = workbook_close(workbook);
    // The first error is reported before the one from closing, which may merely follow from it.
    if (error != LXW_NO_ERROR)
        fail(error);
    if (closed != LXW_NO_ERROR)
        fail(closed);
}

}  // namespace

std::string worksheetName(const std::string& name)
{
    std::string out;
    size_t characters = 0;
    for (size_t i = 0; i < name.size() && characters < 31;) {
        const auto lead = static_cast<unsigned char>(name[i]);
        // The lead byte gives the length of the UTF-8 character, so the limit of 31 counts
        // characters, not bytes, and the cut never falls inside one.
        const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        const std::string character = name.substr(i, length);
        i += length;
        // A replaced character still counts: "5e A/B" becomes "5e A-B". Control characters are
        // replaced as well.
        if (lead < 0x20 || character.find_first_of("[]:*?/\\") != std::string::npos)
            out += '-';
        else
            out += character;
        ++characters;
    }
    // Trimmed after the cut, since shortening may leave an apostrophe at the end.
    while (!out.empty() && out.front() == '\'')
        out.erase(0, 1);
    while (!out.empty() && out.back() == '\'')
        out.pop_back();
    return out.empty() ? "Feuille1" : out;
}

std::string xlsxBytes(const OutputSheet& sheet)
{
    // Declared before the stream, so destroyed after it: the file is closed by the time it is
    // removed, also when an exception leaves the function.
    const ScratchFile scratch;
    writeWorkbook(scratch.path(), sheet);
    std::ifstream in(scratch.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened has its fail bit set without end of file, and ends here
    // instead of passing for an empty workbook.
    if (!in.good() && !in.eof())
        throw Error("Impossible de relire le classeur préparé dans le dossier temporaire.");
    return bytes;
}

void writeXlsxFile(const std::filesystem::path& file, const OutputSheet& sheet)
{
    // The bytes are complete before the destination is touched, so a failure while building leaves
    // an existing file as it was.
    writeFileSafely(file, xlsxBytes(sheet));
}

}  // namespace kerovane::sheets

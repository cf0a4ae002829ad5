/*
 * Writes sample workbooks and archives and reads details back out of workbook bytes. The writers
 * let their library create a file in a temporary folder and return its content, so nothing stays
 * on disk. The readers open the bytes as a ZIP archive in memory, take out one named part and look
 * values up in its XML. An absent part or element gives an empty result there, while bytes that
 * are no archive throw.
 */
#include "support/xlsx_samples.h"

#include <xlsxwriter.h>
#include <zip.h>

#include <fstream>
#include <iterator>
#include <pugixml.hpp>
#include <stdexcept>

#include "support/temp_dir.h"

namespace kerovane::test {

namespace {

std::string contentOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string part(const std::string& workbook, const char* name)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to take over the buffer, so `workbook` must stay alive until the
    // archive is closed.
    zip_source_t* source = zip_source_buffer_create(workbook.data(), workbook.size(), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    if (archive == nullptr)
        throw std::runtime_error("not a ZIP archive");
    zip_stat_t stat;
    std::string bytes;
    // A name the archive does not hold leaves `bytes` empty and is not treated as an error.
    if (zip_stat(archive, name, 0, &stat) == 0) {
        bytes.resize(stat.size);
        zip_file_t* file = zip_fopen(archive, name, 0);
        zip_fread(file, bytes.data(), bytes.size());
        zip_fclose(file);
    }
    // Closes the archive without writing anything back.
    zip_discard(archive);
    return bytes;
}

// load_buffer works on its own copy, so `bytes` may be a temporary. Empty bytes give an empty
// document, in which pugixml answers lookups with null nodes, so the callers can chain child()
// without checks.
pugi::xml_document xml(const std::string& bytes)
{
    pugi::xml_document document;
    document.load_buffer(bytes.data(), bytes.size());
    return document;
}

}  // namespace

// Follows two steps from a cell to its format: the cell's `s` is an index into cellXfs, and the
// entry there names a number format id. Cells whose style has no format are left out of the map.
std::map<std::string, std::string> xlsxCellFormats(const std::string& workbook)
{
    const pugi::xml_document styles = xml(part(workbook, "xl/styles.xml"));
    std::map<int, std::string> codes;
    for (const auto& format : styles.child("styleSheet").child("numFmts").children("numFmt"))
        codes[format.attribute("numFmtId").as_int()] = format.attribute("formatCode").value();
    std::vector<std::string> byStyle;
    for (const auto& xf : styles.child("styleSheet").child("cellXfs").children("xf")) {
        const int id = xf.attribute("numFmtId").as_int();
        // If the file defines id 164 as "dd/mm/yyyy", that text is used; id 14 without a
        // definition gives "builtin:14", and id 0, the general format, gives an empty string. One
        // entry is added per xf, as the position is what cells refer to.
        byStyle.push_back(codes.count(id) ? codes[id] : id == 0 ? std::string() : "builtin:" + std::to_string(id));
    }
    std::map<std::string, std::string> formats;
    const pugi::xml_document sheet = xml(part(workbook, "xl/worksheets/sheet1.xml"));
    for (const auto& row : sheet.child("worksheet").child("sheetData").children("row")) {
        for (const auto& cell : row.children("c")) {
            // A cell without the attribute counts as style 0. The bounds check below covers an
            // index beyond the list.
            const auto style = cell.attribute("s").as_uint();
            if (style < byStyle.size() && !byStyle[style].empty())
                formats[cell.attribute("r").value()] = byStyle[style];
        }
    }
    return formats;
}

std::string xlsxFrozenCell(const std::string& workbook)
{
    const pugi::xml_document sheet = xml(part(workbook, "xl/worksheets/sheet1.xml"));
    const auto pane = sheet.child("worksheet").child("sheetViews").child("sheetView").child("pane");
    // With only the first row frozen this is "A2". A sheet without a pane has an empty state and
    // gives an empty string.
    return std::string(pane.attribute("state").value()) == "frozen" ? pane.attribute("topLeftCell").value() : "";
}

std::string studentWorkbook(WorkbookStrings strings)
{
    const TempDir dir;
    const auto file = dir / "liste.xlsx";
    lxw_workbook_options options{};
    // In constant memory mode libxlsxwriter stores strings in the cells instead of a shared table.
    // It also flushes a row once a later one is begun, so the cells of each sheet must be written
    // from the top row down.
    options.constant_memory = strings == WorkbookStrings::Inline ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* workbook = workbook_new_opt(file.string().c_str(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "6e A");
    lxw_worksheet* other = workbook_add_worksheet(workbook, "Autre");
    lxw_format* date = workbook_add_format(workbook);
    format_set_num_format(date, "dd/mm/yyyy");

    worksheet_write_string(sheet, 0, 0, "Liste des élèves 6e A", nullptr);
    const char* headers[] = {"N° matricule",      "Nom",    "Prénom(s)", "Sexe", "Date de naissance",
                             "Lieu de naissance", "Adresse"};
    // Rows count from 0: the title is in row 0, row 1 stays empty and the headings are in row 2.
    // The students follow from row 3, with row 5 left empty among them.
    for (lxw_col_t c = 0; c < 7; ++c)
        worksheet_write_string(sheet, 2, c, headers[c], nullptr);
    worksheet_write_number(sheet, 3, 0, 1024, nullptr);
    worksheet_write_string(sheet, 3, 1, "RAKOTO", nullptr);
    worksheet_write_string(sheet, 3, 2, "Jean Marie", nullptr);
    worksheet_write_string(sheet, 3, 3, "M", nullptr);
    lxw_datetime born{2012, 3, 5, 0, 0, 0};
    worksheet_write_datetime(sheet, 3, 4, &born, date);
    worksheet_write_string(sheet, 3, 5, "Antsirabe", nullptr);
    worksheet_write_string(sheet, 3, 6, "Lot 12\nAmpefiloha", nullptr);
    worksheet_write_string(sheet, 4, 0, "A-2", nullptr);
    worksheet_write_string(sheet, 4, 1, "RABE", nullptr);
    worksheet_write_string(sheet, 4, 2, "Aina", nullptr);
    worksheet_write_string(sheet, 4, 3, "F", nullptr);
    // The birth date is text here, a formatted date cell in the row above and a number without a
    // format in row 6, so a reader meets three forms.
    worksheet_write_string(sheet, 4, 4, "31/12/2011", nullptr);
    worksheet_write_string(sheet, 4, 5, "Toamasina", nullptr);
    worksheet_write_number(sheet, 6, 0, 1026, nullptr);
    worksheet_write_string(sheet, 6, 1, "RASOA", nullptr);
    worksheet_write_string(sheet, 6, 2, "Lova", nullptr);
    worksheet_write_string(sheet, 6, 3, "f", nullptr);
    worksheet_write_number(sheet, 6, 4, 40979, nullptr);
    worksheet_write_string(sheet, 7, 1, "RAVO", nullptr);
    worksheet_write_string(other, 0, 0, "Nom", nullptr);
    worksheet_write_string(other, 1, 0, "AUTRE", nullptr);
    // Closing writes the file and frees the workbook with its sheets and formats, so the content
    // can be read only afterwards.
    if (workbook_close(workbook) != LXW_NO_ERROR)
        throw std::runtime_error("libxlsxwriter could not write the sample workbook");
    return contentOf(file);
}

std::string zipBytes(const std::vector<std::pair<std::string, std::string>>& parts)
{
    const TempDir dir;
    const auto file = dir / "parts.zip";
    int error = 0;
    zip_t* archive = zip_open(file.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr)
        throw std::runtime_error("libzip could not create the sample archive");
    for (const auto& [name, content] : parts) {
        // libzip keeps only a pointer to the content and reads it in zip_close. Binding by
        // reference makes it point into `parts`, which outlives the archive; a copy local to the
        // loop would be gone by then.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    }
    // The file is written here, so errors in writing show up at this call.
    if (zip_close(archive) != 0)
        throw std::runtime_error("libzip could not write the sample archive");
    return contentOf(file);
}

}  // namespace kerovane::test

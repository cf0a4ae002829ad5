/*
 * Builds a class list or a grade sheet in memory, then writes it as .xlsx or .csv and reports how
 * many pupils it holds. sheetExportOf turns a request body into the SheetExport that exportSheet
 * takes, and the two name functions give file names for a dialog. The extension of the path
 * decides the writer.
 */
#include "actions/sheet_export.h"

#include "actions/class_sheets.h"
#include "bulletins/file_names.h"
#include "common/error.h"
#include "common/periods.h"
#include "common/text.h"
#include "common/values.h"
#include "database/database.h"
#include "sheets/csv_writer.h"
#include "sheets/xlsx_writer.h"

namespace kerovane::actions {

namespace {

std::string utf8(const std::filesystem::path& path)
{
    // u8string gives UTF-8 on every platform, where string() on Windows would use the system's
    // narrow encoding and could spoil accented names in the answer.
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

Json exportSheet(db::Database& db, const SheetExport& request)
{
    // Lower case first, so that "Liste.XLSX" passes the same tests as "liste.xlsx".
    const std::string extension = lowerCase(utf8(request.file.extension()));
    const bool grades = request.kind == SheetExportKind::GradeSheet;
    if (grades && extension != ".xlsx")
        throw Error("Le relevé de notes s’enregistre dans un classeur .xlsx.");
    if (!grades && extension != ".xlsx" && extension != ".csv")
        throw Error("La liste des élèves s’enregistre dans un classeur .xlsx ou un fichier .csv.");

    // Declared outside the block so that it outlives the transaction: the reading ends before the
    // slower writing of the file begins.
    sheets::OutputSheet sheet;
    {
        // One moment of the data; only read, so rolled back.
        db::Transaction reading(db);
        sheet = grades ? gradeSheet(db, request.classId, request.period) : classListSheet(db, request.classId);
    }
    if (extension == ".csv")
        sheets::writeCsvFile(request.file, sheet);
    else
        sheets::writeXlsxFile(request.file, sheet);

    // Title, header and summary rows are no pupils.
    const size_t furniture = sheet.titleRows + sheet.headerRows + (grades ? 3 : 0);
    // Compared before subtracting because the sizes are unsigned: 30 rows with 2 title rows, 1
    // header row and 3 summary rows give 24 pupils, and a shorter sheet gives 0.
    return Json{{"file", utf8(request.file.filename())},
                {"pupils", sheet.rows.size() > furniture ? sheet.rows.size() - furniture : 0}};
}

SheetExport sheetExportOf(SheetExportKind kind, const Json& body)
{
    SheetExport request;
    request.kind = kind;
    request.classId = valueOr(member(body, "class_id"), nullptr);
    const std::string file = textOrEmpty(member(body, "file"));
    if (file.empty())
        throw Error("Aucun fichier choisi pour l’export.");
    request.file = utf8Path(file);
    if (kind == SheetExportKind::GradeSheet) {
        const Json period = valueOr(member(body, "period"), std::string(kDefaultPeriod));
        request.period = textOrEmpty(&period);
    }
    return request;
}

std::filesystem::path utf8Path(const std::string& text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string classListFileName(const std::string& className, const std::string& extension)
{
    return bulletins::safeFileName("eleves_" + className) + extension;
}

std::string gradeSheetFileName(const std::string& className, const std::string& period)
{
    return bulletins::safeFileName("notes_" + className + "_" + period) + ".xlsx";
}

}  // namespace kerovane::actions

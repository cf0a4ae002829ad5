#pragma once

#include <filesystem>
#include <string>

#include "common/json.h"
#include "common/periods.h"

namespace kerovane::db {
class Database;
}

namespace kerovane::actions {

enum class SheetExportKind {
    ClassList,  // the pupils of a class: .xlsx or .csv
    GradeSheet,  // a class's grades, averages and ranks for a period: .xlsx
};

struct SheetExport {
    SheetExportKind kind = SheetExportKind::ClassList;
    Json classId;
    std::string period{kDefaultPeriod};  // GradeSheet only
    std::filesystem::path file;  // its extension chooses the format
};

// Writes the export file through writeFileSafely (never over the open
// database, never half a file) and answers {"file": its name, "pupils": n}.
// Reads only, and in one read transaction, so the file shows one moment of
// the data; a closed year exports too. Throws kerovane::Error with a French
// message: an unknown class, an extension that does not fit ("liste" in .csv
// or .xlsx, "relevé" in .xlsx), a file that cannot be written.
Json exportSheet(db::Database& db, const SheetExport& request);

// The export a request body asks for: `class_id`, `file` (a UTF-8 path) and,
// for the grade sheet, `period` ("Trimestre 1" when empty). Throws
// kerovane::Error with a French message when no file is named.
SheetExport sheetExportOf(SheetExportKind kind, const Json& body);

// The path of a UTF-8 text, as the window and the command line give them.
std::filesystem::path utf8Path(const std::string& text);

// The names a save dialog proposes: eleves_<classe>.xlsx (or .csv),
// notes_<classe>_<période>.xlsx, made safe for every file system.
std::string classListFileName(const std::string& className, const std::string& extension);
std::string gradeSheetFileName(const std::string& className, const std::string& period);

}  // namespace kerovane::actions

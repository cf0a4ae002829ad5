/*
 * Builds the row list shared by the sheet readers, dropping trailing blank cells and empty rows as
 * they arrive.
 */
#include "sheets/sheet_rows.h"

#include "common/error.h"
#include "common/text.h"

namespace kerovane::sheets {

bool isBlankCell(const Json& cell)
{
    if (!cell.is_string())
        return cell.is_null();
    const auto& text = cell.get_ref<const std::string&>();
    return text.empty() || trimWhiteSpaceStart(text).empty();
}

void appendRow(Json& rows, long long line, Json cells)
{
    // Only the end is trimmed: blanks between cells stay, so a cell's index remains its column.
    while (!cells.empty() && isBlankCell(cells.back()))
        cells.erase(cells.size() - 1);
    if (cells.empty())
        return;
    // Tested after the blank rows are gone, so they do not count towards the limit.
    if (rows.size() >= kMaxRows)
        throw Error("Le fichier compte plus de 100 000 lignes : ce n’est pas une liste d’élèves.");
    rows.push_back(Json{{"line", line}, {"cells", std::move(cells)}});
}

}  // namespace kerovane::sheets

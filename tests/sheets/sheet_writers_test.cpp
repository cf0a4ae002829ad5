/*
 * Checks the CSV and XLSX writers on one shared sample sheet, mostly by reading their output back
 * with the matching reader. The sample holds the awkward values: quotes, separators, line breaks,
 * outer blanks, empty cells and a date that is only text. The remaining cases cover worksheet
 * names and what is left on disk after a success or a failure.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/error.h"
#include "sheets/csv_reader.h"
#include "sheets/csv_writer.h"
#include "sheets/xlsx_reader.h"
#include "sheets/xlsx_writer.h"
#include "support/temp_dir.h"
#include "support/xlsx_samples.h"

using kerovane::Json;
namespace sheets = kerovane::sheets;
using sheets::OutputCell;

namespace {

sheets::OutputSheet sample()
{
    sheets::OutputSheet sheet;
    sheet.name = "6e A : [notes]";
    sheet.titleRows = 1;
    sheet.headerRows = 1;
    sheet.frozenColumns = 2;
    // Rows are in order: titleRows title rows, then headerRows header rows, then data. A row may
    // be shorter than the others, as the title is.
    sheet.rows = {
        {OutputCell::ofText("Relevé de notes")},
        {OutputCell::ofText("Nom"), OutputCell::ofText("Adresse"), OutputCell::ofText("Note"),
         OutputCell::ofText("Rang"), OutputCell::ofText("Né le")},
        {OutputCell::ofText("RABE; dit \"Ben\""), OutputCell::ofText("Lot 1\nVille"), OutputCell::ofDecimal(12.5),
         OutputCell::ofWhole(2), OutputCell::ofDate("2010-03-05")},
        {OutputCell::ofText(" Aïna "), OutputCell::empty(), OutputCell::empty(), OutputCell::ofWhole(1),
         OutputCell::ofDate("vers 2010")},
    };
    return sheet;
}

TEST(SheetWriters, CsvIsWhatAFrenchSpreadsheetProgramOpensWithoutAQuestion)
{
    // The title row is left out, so the header comes first. Quotes go around a cell holding a
    // separator, a quote or a line break, and also around " Aïna ", whose outer blanks the reader
    // would otherwise drop.
    EXPECT_EQ(sheets::csvText(sample()), "\xEF\xBB\xBF"
                                         "Nom;Adresse;Note;Rang;Né le\r\n"
                                         "\"RABE; dit \"\"Ben\"\"\";\"Lot 1\nVille\";12,50;2;05/03/2010\r\n"
                                         "\" Aïna \";;;1;vers 2010\r\n");
}

TEST(SheetWriters, CsvReadsBackCellForCell)
{
    const Json rows = sheets::readCsv(sheets::csvText(sample()))["rows"];
    // Types are lost on the way: 12.5 comes back as the text "12,50" and the date in its French
    // form. Lines start at 1 with the header because the title was never written.
    EXPECT_EQ(rows, Json::parse(R"x([
        {"line": 1, "cells": ["Nom", "Adresse", "Note", "Rang", "Né le"]},
        {"line": 2, "cells": ["RABE; dit \"Ben\"", "Lot 1\nVille", "12,50", "2", "05/03/2010"]},
        {"line": 3, "cells": [" Aïna ", "", "", "1", "vers 2010"]}
    ])x"));
}

// Numbers stay numbers, dates become real dates, and each shows as asked.
TEST(SheetWriters, XlsxKeepsNumbersAndDatesWithTheirFormats)
{
    const std::string workbook = sheets::xlsxBytes(sample());
    const Json read = sheets::readXlsx(workbook);
    // The colon and both brackets of the sample's name each become a hyphen.
    EXPECT_EQ(read["sheet"], "6e A - -notes-");
    EXPECT_EQ(read["rows"], Json::parse(R"x([
        {"line": 1, "cells": ["Relevé de notes"]},
        {"line": 2, "cells": ["Nom", "Adresse", "Note", "Rang", "Né le"]},
        {"line": 3, "cells": ["RABE; dit \"Ben\"", "Lot 1\nVille", 12.5, 2, "2010-03-05"]},
        {"line": 4, "cells": [" Aïna ", "", "", 1, "vers 2010"]}
    ])x"));
    const auto formats = kerovane::test::xlsxCellFormats(workbook);
    EXPECT_EQ(formats.at("C3"), "0.00");
    EXPECT_EQ(formats.at("D3"), "0");
    EXPECT_EQ(formats.at("E3"), "dd/mm/yyyy");
    // "vers 2010" is no real date, so its cell is plain text and carries no date format.
    EXPECT_EQ(formats.count("E4"), 0u);
    // Titles and headers stay in view, with the first two columns.
    EXPECT_EQ(kerovane::test::xlsxFrozenCell(workbook), "C3");
}

TEST(SheetWriters, WorksheetNamesAreWhatAWorkbookAccepts)
{
    EXPECT_EQ(sheets::worksheetName("6e A/B: [T1]?"), "6e A-B- -T1--");
    EXPECT_EQ(sheets::worksheetName("'Terminale'"), "Terminale");
    EXPECT_EQ(sheets::worksheetName(""), "Feuille1");
    // Names are cut to 31 characters, counted as characters and not UTF-8 bytes. Here that removes
    // just the final "A" and leaves the blank before it.
    EXPECT_EQ(sheets::worksheetName("Élèves de la classe de sixième A"), "Élèves de la classe de sixième ");
}

TEST(SheetWriters, FilesAreWrittenWholeOrNotAtAll)
{
    const kerovane::test::TempDir dir;
    sheets::writeXlsxFile(dir / "liste.xlsx", sample());
    sheets::writeCsvFile(dir / "liste.csv", sample());
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "liste.xlsx"));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "liste.csv"));
    // The writer must not create the missing folder, which the next check confirms.
    EXPECT_THROW(sheets::writeXlsxFile(dir / "absent" / "liste.xlsx", sample()), kerovane::Error);
    EXPECT_FALSE(std::filesystem::exists(dir / "absent"));
    // Nothing left behind in the folder but the two files.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

}  // namespace

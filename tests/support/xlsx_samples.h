#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kerovane::test {

// How a workbook stores its texts: in the shared-strings part, as spreadsheet
// programs save them, or inline in each cell, as streaming writers do.
enum class WorkbookStrings { Shared, Inline };

// A class list saved as an .xlsx workbook, written here by libxlsxwriter
// itself (not by our writer). First tab "6e A":
//   1  Liste des élèves 6e A
//   3  N° matricule | Nom | Prénom(s) | Sexe | Date de naissance | Lieu de naissance | Adresse
//   4  1024 (number) | RAKOTO | Jean Marie | M | 2012-03-05 (a date cell) | Antsirabe | Lot 12 / Ampefiloha (two lines)
//   5  A-2 | RABE | Aina | F | 31/12/2011 (text) | Toamasina |
//   7  1026 | RASOA | Lova | f | 40979 (a plain number: a day number) | |
//   8  (only the name) RAVO
// and a second tab "Autre" that must not be read.
std::string studentWorkbook(WorkbookStrings strings);

// A ZIP archive of these parts (name, content), for workbooks written by
// hand the way other programs write them.
std::string zipBytes(const std::vector<std::pair<std::string, std::string>>& parts);

// The number format shown by each cell of the workbook's first sheet that
// has one, by reference ("C4" -> "0.00"; built-in formats by their code:
// 14 -> "dd/mm/yyyy"... as "builtin:14").
std::map<std::string, std::string> xlsxCellFormats(const std::string& workbook);

// The cells frozen at the top left of the first sheet ("D5" freezes rows
// 1-4 and columns A-C), or empty text.
std::string xlsxFrozenCell(const std::string& workbook);

}  // namespace kerovane::test

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/json.h"

namespace kerovane::actions {

// What a column of a pupils' list holds.
enum class StudentColumn {
    Matricule,
    LastName,
    FirstName,
    FullName,  // "Nom et prénoms": the last name, then the first names
    Gender,
    BirthDate,
    BirthPlace,
    BirthDateAndPlace,  // "12/03/2010 à Antsirabe"
    Address,
    Guardian,
    Phone,
};

struct RecognisedColumn {
    StudentColumn kind;
    std::size_t index;  // zero-based
    std::string header;  // as the file writes it
};

// The header row of a pupils' list and what its columns hold.
struct StudentHeader {
    std::size_t row = 0;  // position in the rows
    long long line = 0;
    std::vector<RecognisedColumn> columns;  // one per kind at most, in file order
    std::vector<std::string> ignored;  // the other non-empty headers, in file order

    std::optional<std::size_t> indexOf(StudentColumn kind) const;
};

// The header row among the first ten rows (rows as the sheet readers give
// them): the first one that names a last-name column ("Nom") or a full-name
// column ("Nom et prénoms"). Headers are compared with case, accents, blanks
// and punctuation ignored, with the usual French variants (N°, Numéro,
// Prénom(s), Genre, Né(e) le, Tél., Parent / Tuteur...). When two columns hold
// the same thing the more explicit header wins ("Matricule" over "N°"), then
// the leftmost. None when no such row exists.
std::optional<StudentHeader> findStudentHeader(const Json& rows);

// The column's name in the interface: "Matricule", "Nom", "Prénoms"...
std::string columnCaption(StudentColumn kind);

// The column's key in results: "matricule", "last_name", ..., "full_name",
// "birth_date_place".
std::string columnKey(StudentColumn kind);

// The text of a cell: texts as they are, numbers in their shortest form
// (1024, not 1024.0), anything else empty.
std::string cellText(const Json& cell);

}  // namespace kerovane::actions

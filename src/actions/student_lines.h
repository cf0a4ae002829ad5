#pragma once

#include <string>
#include <vector>

#include "actions/student_columns.h"
#include "common/json.h"

namespace kerovane::actions {

// One line of a pupils' list, read.
struct StudentLine {
    long long line = 0;
    // The pupil's values the file gives, as they would be stored, each one
    // present only when the file has its column: "matricule", "last_name",
    // "first_name", "gender" (M, F or empty), "birth_date" (YYYY-MM-DD or
    // empty), "birth_place", "address", "guardian", "phone". Texts are
    // trimmed and without control characters (one line each, but for the
    // address).
    Json student = Json::object();
    // Complete messages, "Ligne 14 : date de naissance illisible « 31/02/2010 »."
    std::vector<std::string> problems;
};

// Reads one row ({"line", "cells"}) under its header. A full-name column
// gives the last name (the leading words written in capitals, else the first
// word) and the first names (the rest); a first-name column, when there is one
// too, gives the first names. Dates are JJ/MM/AAAA, AAAA-MM-JJ, a
// spreadsheet date, or a day number typed as text; genders M/F, G/F,
// masculin/féminin, garçon/fille, homme/femme in any case. A line without a
// last name, with a date or a gender that does not read, has problems.
StudentLine readStudentLine(const Json& row, const StudentHeader& header);

// The last name and the first names of a full name: "RAKOTO Jean Marie" ->
// ("RAKOTO", "Jean Marie"), "DE LA FONTAINE Jean" -> ("DE LA FONTAINE",
// "Jean"), "Rabe Aina" -> ("Rabe", "Aina").
std::pair<std::string, std::string> splitFullName(const std::string& fullName);

// A cell's text as a message quotes it: one line, at most 60 characters.
std::string quotedCell(const std::string& text);

}  // namespace kerovane::actions

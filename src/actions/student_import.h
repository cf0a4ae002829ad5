#pragma once

#include <string>
#include <vector>

#include "common/error.h"
#include "common/json.h"

namespace kerovane::db {
class Database;
}

namespace kerovane::actions {

// An import refused because of what the file holds: nothing was stored.
// what() is the whole message, a first line then one line per problem.
class ImportRefused : public Error {
public:
    explicit ImportRefused(std::vector<std::string> problems);
    const std::vector<std::string>& problems() const { return m_problems; }

private:
    std::vector<std::string> m_problems;
};

// POST /students/import: pupils from the rows of a spreadsheet, as the sheet
// readers give them. Body:
//   rows      the rows, [{"line": 14, "cells": [...]}, ...] (a bare list of
//             cells stands for its position + 1)
//   existing  "update" or "skip" (default): what a line does to a pupil
//             already stored, found by matricule, or, for a line without a
//             matricule, by the same last name, first names and birth date
//             (case, accents and blanks ignored; never without a birth date).
//             "update" writes the file's non-empty cells over the record;
//             "skip" leaves the record as it is. A pupil is never duplicated.
//   class_id  a class of the active year to enrol every pupil of the file
//             in, or none
//   dry_run   true: check and count only, nothing stored
//
// The header row is found by findPupilHeader; each line is read by
// readPupilLine; a matricule, or a pupil, that two lines give is a problem
// too. All or nothing: one transaction. With a problem nothing is stored and
// ImportRefused lists every problem in line order; a dry run answers them
// instead.
//
// Answers {dry_run, pupils (lines read), created, updated, unchanged,
// skipped, enrolled (new enrolments), class ({id, name} or null),
// header_line, columns ([{key, caption, header}]), ignored (headers not
// recognised), preview (the first ten lines: {line, action (create, update,
// unchanged, skip, refused), pupil (the values as they will be stored)}),
// problems (messages)}; the counts of a dry run are what the import would
// do. Throws kerovane::Error for a request that is not one (rows not a list,
// existing not one of the two words) or a class that does not exist or is not
// of the active year. The caller checks the year lock (the router does):
// it writes pupils and enrolments.
Json importStudents(db::Database& db, const Json& activeYear, const Json& body);

// What the window and the command line say of an import's result:
// "{n} élève(s) importé(s), {m} mis à jour, {k} inscrit(s) en {classe}.",
// and of a dry run what it would do.
std::string importSummary(const Json& result);

}  // namespace kerovane::actions

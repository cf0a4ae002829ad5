#pragma once

#include "common/json.h"

namespace kerovane::db {
class Database;
}

// Callers check the year lock first (the router does).
namespace kerovane::actions {

// The pupil's texts without control characters: one line each, but for the
// postal address (see withCleanTexts).
Json withCleanStudentTexts(const Json& body);

// A new pupil; with a non-empty `class_id`, also enrolled in that class for
// the active year. When the enrolment fails the pupil stays created. Returns
// the pupil's row.
Json createStudent(db::Database& db, const Json& activeYear, const Json& body);

// Changes the pupil's ten fields; enrolments are never changed here. Returns
// the row, or null when no pupil has that id.
Json updateStudent(db::Database& db, const Json& id, const Json& body);

// {"id": id, "photo": data URI or empty text}; null when no pupil has that id.
Json studentPhoto(db::Database& db, const Json& id);

// Deletes the pupil with enrolments, grades and term records of every year;
// stored report cards stay.
Json deleteStudent(db::Database& db, const Json& id);

}  // namespace kerovane::actions

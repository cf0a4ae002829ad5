#pragma once

#include "common/json.h"

namespace kerovane::db {
class Database;
}

// Callers check the year lock first (the router does).
namespace kerovane::actions {

// Enrols `student_id` in `class_id` for the active year. An enrolment that
// exists already, or one missing an id, is skipped without error; a pupil or
// class that does not exist is refused by the foreign key.
Json enrollStudent(db::Database& db, const Json& activeYear, const Json& body);

// Deletes the enrolment only: the pupil's grades and term records in that
// class stay, and count again once the pupil is enrolled again.
Json deleteEnrollment(db::Database& db, const Json& id);

}  // namespace kerovane::actions

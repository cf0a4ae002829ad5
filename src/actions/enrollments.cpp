/*
 * Adds and removes the rows that link a pupil to a class for a year.
 */
#include "actions/enrollments.h"

#include "actions/record_values.h"
#include "common/values.h"
#include "database/database.h"

namespace kerovane::actions {

Json enrollStudent(db::Database& db, const Json& activeYear, const Json& body)
{
    // OR IGNORE skips a row that breaks a uniqueness or NOT NULL rule, but in SQLite it does not
    // cover foreign keys, so those still raise an error.
    db.execute("INSERT OR IGNORE INTO enrollments (student_id, class_id, school_year) VALUES (?, ?, ?)",
               Json::array({asReceived(body, "student_id"), asReceived(body, "class_id"),
                            valueOr(member(activeYear, "name"), "")}));
    return okResult();
}

Json deleteEnrollment(db::Database& db, const Json& id)
{
    db.execute("DELETE FROM enrollments WHERE id = ?", Json::array({id}));
    return okResult();
}

}  // namespace kerovane::actions

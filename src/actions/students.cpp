/*
 * Writes, reads and deletes rows of the students table. Creating and updating share one path:
 * namedStudent cleans the texts and checks both names before any SQL runs, then the values are
 * laid out in column order, the three identity fields first and the rest through appendDetails.
 * Both then read the row back, so the caller gets what was really stored. No function here opens a
 * transaction.
 */
#include "actions/students.h"

#include "actions/record_values.h"
#include "common/values.h"
#include "database/database.h"

namespace kerovane::actions {

Json withCleanStudentTexts(const Json& body)
{
    using enum TextLines;
    return withCleanTexts(body, {{"matricule", Single},
                                 {"first_name", Single},
                                 {"last_name", Single},
                                 {"gender", Single},
                                 {"birth_date", Single},
                                 {"birth_place", Single},
                                 {"address", Multi},
                                 {"guardian", Single},
                                 {"phone", Single}});
}

namespace {

Json namedStudent(const Json& request)
{
    Json body = withCleanStudentTexts(request);
    requireName(body, "last_name", "Le nom de l’élève est obligatoire.");
    requireName(body, "first_name", "Le prénom de l’élève est obligatoire.");
    return body;
}

// gender, birth_date, birth_place, address, guardian, phone, photo: each one
// or empty text (an empty photo removes it).
void appendDetails(Json& values, const Json& body)
{
    // This order is that of the columns in both the INSERT and the UPDATE. The values are bound by
    // position, so a field added or moved here must change in both statements too.
    for (const char* name : {"gender", "birth_date", "birth_place", "address", "guardian", "phone", "photo"})
        values.push_back(valueOr(member(body, name), ""));
}

}  // namespace

Json createStudent(db::Database& db, const Json& activeYear, const Json& request)
{
    const Json body = namedStudent(request);
    // An absent matricule falls back to NULL, not to empty text as the details do.
    Json values = Json::array(
        {valueOr(member(body, "matricule"), nullptr), asReceived(body, "first_name"), asReceived(body, "last_name")});
    appendDetails(values, body);
    const auto inserted =
        db.execute("INSERT INTO students (matricule, first_name, last_name, gender, birth_date, birth_place, address, "
                   "guardian, phone, photo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   values);
    // Kept before the enrolment, whose own insert would produce another id.
    const std::int64_t studentId = inserted.lastInsertId;

    // OR IGNORE lets an enrolment that breaks a uniqueness rule pass without an error. The year
    // comes from the active year, not from the request.
    if (const Json* classId = member(body, "class_id"); !isEmptyValue(classId))
        db.execute("INSERT OR IGNORE INTO enrollments (student_id, class_id, school_year) VALUES (?, ?, ?)",
                   Json::array({studentId, *classId, valueOr(member(activeYear, "name"), "")}));
    return rowById(db, "students", studentId);
}

Json updateStudent(db::Database& db, const Json& id, const Json& request)
{
    const Json body = namedStudent(request);
    // The whole record is replaced: a detail the request leaves out is stored empty, so one sent
    // without its photo removes the photo.
    Json values = Json::array({valueOr(member(body, "matricule"), nullptr), valueOr(member(body, "first_name"), ""),
                               valueOr(member(body, "last_name"), "")});
    appendDetails(values, body);
    // The id comes last, for the placeholder of the WHERE clause.
    values.push_back(id);
    db.execute("UPDATE students SET matricule = ?, first_name = ?, last_name = ?, gender = ?, birth_date = ?, "
               "birth_place = ?, address = ?, guardian = ?, phone = ?, photo = ? WHERE id = ?",
               values);
    return rowById(db, "students", id);
}

Json studentPhoto(db::Database& db, const Json& id)
{
    const Json row = db::selectFirstRow(db, "SELECT id, photo FROM students WHERE id = ?", Json::array({id}));
    if (row.is_null())
        return row;
    const Json* photo = member(row, "photo");
    // A photo that is not text, such as NULL, is answered as empty text.
    return Json{{"id", row["id"]}, {"photo", photo && photo->is_string() ? *photo : Json("")}};
}

Json deleteStudent(db::Database& db, const Json& id)
{
    // Only the pupil's own row is named; the dependent rows go by the database's rules. An id that
    // matches no row still answers ok.
    db.execute("DELETE FROM students WHERE id = ?", Json::array({id}));
    return okResult();
}

}  // namespace kerovane::actions

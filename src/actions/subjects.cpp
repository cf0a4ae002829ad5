#include "actions/subjects.h"

#include "actions/record_values.h"
#include "common/values.h"
#include "database/database.h"

namespace kerovane::actions {

namespace {

// coefficient, teacher, sort_order. An empty coefficient reads as 0, one
// that is not a decimal number ("1,5") as 1; an order without digits is
// stored as NULL, which sorts first.
void appendDetails(Json& values, const Json& body)
{
    values.push_back(numberJson(toNumber(member(body, "coefficient"), 1.0)));
    values.push_back(valueOr(member(body, "teacher"), ""));
    values.push_back(orderValue(body, "sort_order", nullptr));
}

Json cleanSubject(const Json& request)
{
    Json body = withCleanTexts(request, {{"name", TextLines::Single}, {"teacher", TextLines::Single}});
    requireName(body, "name", "Le nom de la matière est obligatoire.");
    return body;
}

}  // namespace

Json createSubject(db::Database& db, const Json& request)
{
    const Json body = cleanSubject(request);
    // class_id goes as received: a missing one is refused by the NOT NULL
    // constraint, an unknown class by the foreign key.
    Json values = Json::array({asReceived(body, "class_id"), asReceived(body, "name")});
    appendDetails(values, body);
    const auto inserted =
        db.execute("INSERT INTO subjects (class_id, name, coefficient, teacher, sort_order) VALUES (?, ?, ?, ?, ?)",
                   values);
    return rowById(db, "subjects", inserted.lastInsertId);
}

Json updateSubject(db::Database& db, const Json& id, const Json& request)
{
    const Json body = cleanSubject(request);
    Json values = Json::array({valueOr(member(body, "name"), "")});
    appendDetails(values, body);
    values.push_back(id);
    db.execute("UPDATE subjects SET name = ?, coefficient = ?, teacher = ?, sort_order = ? WHERE id = ?", values);
    return rowById(db, "subjects", id);
}

Json deleteSubject(db::Database& db, const Json& id)
{
    db.execute("DELETE FROM subjects WHERE id = ?", Json::array({id}));
    return okResult();
}

}  // namespace kerovane::actions

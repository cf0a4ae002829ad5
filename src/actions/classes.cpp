/*
 * Creates, updates and deletes classes. Creation and update share one step that cleans and checks
 * the request, then read the row back so that the reply shows what the database holds.
 */
#include "actions/classes.h"

#include "actions/record_values.h"
#include "common/values.h"
#include "database/database.h"

namespace kerovane::actions {

namespace {

// name, cycle, sort_order as a class stores them.
Json classValues(const Json& request)
{
    // Cleaning comes before the name check, so a name made only of control characters is refused
    // as empty.
    const Json body = withCleanTexts(request, {{"name", TextLines::Single}, {"cycle", TextLines::Single}});
    requireName(body, "name", "Le nom de la classe est obligatoire.");
    return Json::array({valueOr(member(body, "name"), ""), valueOr(member(body, "cycle"), "CYCLE SECONDAIRE"),
                        orderValue(body, "sort_order", 0)});
}

}  // namespace

Json createClass(db::Database& db, const Json& activeYear, const Json& body)
{
    Json values = classValues(body);
    // The year goes in third, turning name, cycle, sort_order into the column order of the INSERT
    // below.
    values.insert(values.begin() + 2, valueOr(member(activeYear, "name"), ""));
    const auto inserted =
        db.execute("INSERT INTO classes (name, cycle, school_year, sort_order) VALUES (?, ?, ?, ?)", values);
    return rowById(db, "classes", inserted.lastInsertId);
}

Json updateClass(db::Database& db, const Json& id, const Json& body)
{
    Json values = classValues(body);
    // The id comes last because the WHERE placeholder follows the three SET ones.
    values.push_back(id);
    db.execute("UPDATE classes SET name = ?, cycle = ?, sort_order = ? WHERE id = ?", values);
    return rowById(db, "classes", id);
}

Json deleteClass(db::Database& db, const Json& id)
{
    db.execute("DELETE FROM classes WHERE id = ?", Json::array({id}));
    return okResult();
}

}  // namespace kerovane::actions

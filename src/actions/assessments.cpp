/*
 * Creates, changes, orders and deletes the assessments of a year and stores the pupils' marks,
 * keeping the term grades in step. Titles and weights are checked before the write, and a refusal
 * is thrown as an Error. A changed weight, a deletion or a batch of marks gathers the affected
 * cells (pupil, class, subject, period) and has the store recompute them after the write. Saving
 * marks runs in a savepoint of its own; the other actions open none.
 */
#include "actions/assessments.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>

#include "actions/record_values.h"
#include "common/error.h"
#include "common/periods.h"
#include "common/text.h"
#include "common/values.h"
#include "database/database.h"
#include "store/term_grades.h"

namespace kerovane::actions {

namespace {

// A mark as the grade page sends it: a number, or nothing for an empty cell
// and for text that is no decimal number (as grades are stored).
Json markValue(const Json& item)
{
    const Json* mark = member(item, "mark");
    if (mark == nullptr || mark->is_null() || (mark->is_string() && trimWhiteSpace(mark->get<std::string>()).empty()))
        return nullptr;
    // The test below is on the optional and not on its value, so a mark of 0 stays 0 and does not
    // become an empty cell.
    const auto number = toNumber(mark, std::optional<double>());
    return number && std::isfinite(*number) ? Json(*number) : Json(nullptr);
}

std::string requiredTitle(const Json& body)
{
    const std::string title = trimWhiteSpace(textOrEmpty(member(body, "title")));
    if (title.empty())
        throw Error("Titre de l’évaluation requis.");
    return title;
}

// A missing or null weight counts as 1. Anything else must be a finite number above 0, so 0 itself
// is refused.
double requiredWeight(const Json& body)
{
    const Json* weight = member(body, "weight");
    if (weight == nullptr || weight->is_null())
        return 1;
    const auto number = toNumber(weight, std::optional<double>());
    if (!number || !std::isfinite(*number) || *number <= 0)
        throw Error("Le poids d’une évaluation doit être un nombre supérieur à 0.");
    return *number;
}

// Callers go on with the id of the returned row, not the one they received, so later queries bind
// the value as the database holds it.
Json existingAssessment(db::Database& db, const Json& id)
{
    Json row = rowById(db, "assessments", id);
    if (row.is_null())
        throw Error("Évaluation introuvable.");
    return row;
}

// When an assessment is updated, exceptId is its own id, so keeping its title is no repeat. For a
// new one it is null: IS NOT then holds for every row, where <> would match none and let repeats
// through.
void refuseRepeatedTitle(db::Database& db, const Json& yearId, const std::string& title, const Json& exceptId)
{
    const Json same =
        db::selectFirstRow(db, "SELECT id FROM assessments WHERE year_id = ? AND title = ? AND id IS NOT ?",
                           Json::array({yearId, title, exceptId}));
    if (!same.is_null())
        throw Error("Une évaluation « " + title + " » existe déjà pour cette année.");
}

// The pupils' subjects whose term grade an assessment's marks count in.
std::vector<store::TermGradeCell> cellsOfAssessment(db::Database& db, const Json& id)
{
    std::vector<store::TermGradeCell> cells;
    for (Json& cell : db.select("SELECT DISTINCT student_id, class_id, subject_id, period FROM marks WHERE "
                                "assessment_id = ?",
                                Json::array({id})))
        cells.push_back({std::move(cell["student_id"]), std::move(cell["class_id"]), std::move(cell["subject_id"]),
                         std::move(cell["period"])});
    return cells;
}

std::string markCount(long long count)
{
    return std::to_string(count) + (count == 1 ? " note" : " notes");
}

}  // namespace

std::optional<double> weightedTermGrade(const std::vector<std::pair<Json, double>>& marks)
{
    return store::weightedTermGrade(marks);
}

Json createAssessment(db::Database& db, const Json& activeYear, const Json& body)
{
    const std::string title = requiredTitle(body);
    const double weight = requiredWeight(body);
    const Json yearId = activeYear["id"];
    refuseRepeatedTitle(db, yearId, title, nullptr);
    // A year without assessments gives 0, so its first one gets position 1; after a highest
    // position of 4 the next gets 5.
    const Json last =
        db::selectFirstRow(db, "SELECT COALESCE(MAX(sort_order), 0) AS last FROM assessments WHERE year_id = ?",
                           Json::array({yearId}));
    const auto inserted = db.execute("INSERT INTO assessments (year_id, title, weight, sort_order) VALUES (?, ?, ?, ?)",
                                     Json::array({yearId, title, weight, toNumber(member(last, "last"), 0.0) + 1}));
    return {{"ok", true}, {"id", inserted.lastInsertId}};
}

Json updateAssessment(db::Database& db, const Json& id, const Json& body)
{
    const Json row = existingAssessment(db, id);
    // A title left out of the body keeps its stored value; one that is sent must pass the same
    // check as at creation.
    const std::string title = member(body, "title") != nullptr ? requiredTitle(body) : row["title"].get<std::string>();
    // Left out, the weight stays as stored; sent as null, it goes back to 1.
    const double weight = member(body, "weight") != nullptr ? requiredWeight(body) : toNumber(&row["weight"], 1.0);
    refuseRepeatedTitle(db, row["year_id"], title, row["id"]);
    db.execute("UPDATE assessments SET title = ?, weight = ? WHERE id = ?", Json::array({title, weight, row["id"]}));
    // Another weight changes every term grade computed with it.
    if (weight != toNumber(&row["weight"], 1.0))
        store::recomputeTermGrades(db, cellsOfAssessment(db, row["id"]));
    return okResult();
}

Json orderAssessments(db::Database& db, const Json& activeYear, const Json& body)
{
    const Json* ids = member(body, "ids");
    if (ids == nullptr || !ids->is_array())
        throw Error("Liste des évaluations requise.");
    // The listed ones first, in that order; those left out keep theirs after.
    const Json yearId = activeYear["id"];
    const Json current =
        db.select("SELECT id FROM assessments WHERE year_id = ? ORDER BY sort_order, id", Json::array({yearId}));
    // With 1, 2, 3, 4 stored and 3, 1, 3, 9 sent, the first pass gives 3, 1: the second 3 is a
    // repeat and 9 matches no row of the year. The next pass adds 2 and 4, for a final order of 3,
    // 1, 2, 4.
    Json order = Json::array();
    for (const Json& id : *ids)
        for (const Json& row : current)
            if (row["id"] == id && std::find(order.begin(), order.end(), id) == order.end())
                order.push_back(id);
    for (const Json& row : current)
        if (std::find(order.begin(), order.end(), row["id"]) == order.end())
            order.push_back(row["id"]);
    // The whole year is renumbered from 1 without gaps, so no two of its assessments share a
    // position afterwards.
    long long position = 0;
    for (const Json& id : order)
        db.execute("UPDATE assessments SET sort_order = ? WHERE id = ?", Json::array({++position, id}));
    return okResult();
}

Json deleteAssessment(db::Database& db, const Json& id, const Json& body)
{
    const Json row = existingAssessment(db, id);
    const Json count =
        db::selectFirstRow(db, "SELECT COUNT(*) AS total FROM marks WHERE assessment_id = ?", Json::array({row["id"]}));
    const auto marks = static_cast<long long>(toNumber(member(count, "total"), 0.0));
    // Only the JSON value true confirms; the text "true" or the number 1 does not. Without marks
    // no confirmation is asked.
    const Json* confirm = member(body, "confirm");
    if (marks > 0 && !(confirm != nullptr && confirm->is_boolean() && confirm->get<bool>()))
        throw Error("L’évaluation « " + row["title"].get<std::string>() + " » contient " + markCount(marks) +
                    " : la supprimer les supprime aussi.");
    // Read before the deletion, because the cells are found through the marks, which go with the
    // assessment.
    const std::vector<store::TermGradeCell> cells = cellsOfAssessment(db, row["id"]);
    db.execute("DELETE FROM assessments WHERE id = ?", Json::array({row["id"]}));
    store::recomputeTermGrades(db, cells);
    return {{"ok", true}, {"removedMarks", marks}};
}

namespace {

// Marks go in all together or not at all: half a class's test saved, with
// term grades computed from it, would look finished and be wrong.
class AllOrNothing {
public:
    // A savepoint, unlike BEGIN, also works inside a transaction that is already open.
    explicit AllOrNothing(db::Database& db) : m_db(db) { m_db.execute("SAVEPOINT marks_request"); }
    ~AllOrNothing()
    {
        // ROLLBACK TO undoes the writes but leaves the savepoint open, so RELEASE follows in both
        // cases. Errors are ignored because this may run while an exception is on its way.
        if (!m_done)
            m_db.executeIgnoringErrors("ROLLBACK TO marks_request");
        m_db.executeIgnoringErrors("RELEASE marks_request");
    }
    AllOrNothing(const AllOrNothing&) = delete;
    AllOrNothing& operator=(const AllOrNothing&) = delete;
    // To be called last: leaving the scope without it undoes everything since the constructor.
    void keep() { m_done = true; }

private:
    db::Database& m_db;
    bool m_done = false;
};

}  // namespace

Json saveMarks(db::Database& db, const Json& body)
{
    const Json& items = itemsOf(body);
    AllOrNothing request(db);
    // Marks of several assessments can count in the same term grade. The set leaves the assessment
    // out, so two tests of one pupil in the same class, subject and period give a single cell to
    // recompute.
    std::set<std::tuple<std::string, std::string, std::string, std::string>> seen;
    std::vector<store::TermGradeCell> touched;
    for (const Json& sent : items) {
        const Json item = withCleanTexts(sent, {{"observation", TextLines::Multi}});
        const Json period = valueOr(member(item, "period"), std::string(kDefaultPeriod));
        // The order matters: it fills the placeholders of both statements below, and the first
        // three entries are read again by index for the term grade cell.
        const Json key = Json::array({asReceived(item, "student_id"), asReceived(item, "class_id"),
                                      asReceived(item, "subject_id"), period, asReceived(item, "assessment_id")});
        const Json mark = markValue(item);
        const Json observation = valueOr(member(item, "observation"), "");
        // An observation without a mark is still stored, with a null mark; the row is deleted only
        // when both are empty.
        if (mark.is_null() && textOrEmpty(&observation).empty()) {
            // An empty cell where there was no mark leaves a typed grade alone.
            const auto removed = db.execute("DELETE FROM marks WHERE student_id = ? AND class_id = ? AND "
                                            "subject_id = ? AND period = ? AND assessment_id = ?",
                                            key);
            if (removed.rowsAffected == 0)
                continue;
        } else {
            Json values = key;
            values.push_back(mark);
            values.push_back(observation);
            // A cell that already has a mark is overwritten, so if one request sends the same cell
            // twice, the later item wins.
            db.execute("INSERT INTO marks (student_id, class_id, subject_id, period, assessment_id, mark, observation, "
                       "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, CURRENT_TIMESTAMP) "
                       "ON CONFLICT (class_id, period, student_id, subject_id, assessment_id) DO UPDATE SET "
                       "mark = excluded.mark, observation = excluded.observation, updated_at = CURRENT_TIMESTAMP",
                       values);
        }
        if (seen.insert({key[0].dump(), key[1].dump(), key[2].dump(), period.dump()}).second)
            touched.push_back({key[0], key[1], key[2], period});
    }
    // Done once all items are written, so each grade is computed from the complete request, and
    // before keep(), so a failure here takes the marks back too.
    store::recomputeTermGrades(db, touched);
    request.keep();
    // The count is of the items received, including empty cells that changed nothing.
    return okSaved(items.size());
}

}  // namespace kerovane::actions

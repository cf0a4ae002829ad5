#include "actions/router.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "actions/sql_order.h"
#include "common/values.h"
#include "database/database.h"
#include "store/settings.h"
#include "store/years.h"

namespace kerovane::actions {

namespace {

// Every pupil by last name, then first name, as "ORDER BY last_name,
// first_name" gives them. Sorted here because SQLite's sorter would carry
// every photo through its temporary files.
Json studentsInOrder(db::Database& db)
{
    Json rows = db.select("SELECT * FROM students");
    auto& list = rows.get_ref<Json::array_t&>();
    static const Json kNull;
    struct Keys {
        const Json* last;
        const Json* first;
    };
    std::vector<Keys> keys(list.size());
    std::vector<size_t> order(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const Json* last = member(list[i], "last_name");
        const Json* first = member(list[i], "first_name");
        keys[i] = {last ? last : &kNull, first ? first : &kNull};
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int byLast = compareSqlValues(*keys[a].last, *keys[b].last);
        return byLast != 0 ? byLast < 0 : compareSqlValues(*keys[a].first, *keys[b].first) < 0;
    });

    Json sorted = Json::array();
    auto& out = sorted.get_ref<Json::array_t&>();
    out.reserve(list.size());
    for (size_t i : order)
        out.push_back(std::move(list[i]));
    return sorted;
}

}  // namespace

Json loadSnapshot(db::Database& db)
{
    // One read transaction, so that every list shows the same state of the
    // file (no-op inside the router's own transaction).
    db::Transaction transaction(db);

    // Rows are moved, never copied: pupils' photos and the school's logo make
    // this the largest result of the application.
    Json snapshot = Json::object();
    snapshot["school"] = db::selectFirstRow(db, "SELECT * FROM schools WHERE id=1");
    snapshot["settings"] =
        store::normalizeSettings(db::selectFirstRow(db, "SELECT * FROM bulletin_settings WHERE id=1"));
    snapshot["academicYears"] = db.select("SELECT * FROM academic_years ORDER BY name DESC");
    snapshot["activeYear"] = store::resolveActiveYear(db);

    // Classes and enrolments belong to a year by its name; subjects, grades
    // and term records through their class; pupils to no year. Grades and
    // term records in the order they were stored, whatever index finds them.
    const Json year = Json::array({valueOr(member(snapshot["activeYear"], "name"), "")});
    snapshot["classes"] = db.select("SELECT * FROM classes WHERE school_year = ? ORDER BY sort_order, name", year);
    snapshot["students"] = studentsInOrder(db);
    snapshot["enrollments"] =
        db.select("SELECT e.*, c.name AS class_name, c.cycle AS class_cycle, s.first_name AS first_name, "
                  "s.last_name AS last_name, s.matricule AS matricule "
                  "FROM enrollments e JOIN classes c ON c.id = e.class_id JOIN students s ON s.id = e.student_id "
                  "WHERE e.school_year = ? ORDER BY c.sort_order, c.name, s.last_name, s.first_name",
                  year);
    snapshot["subjects"] =
        db.select("SELECT sub.* FROM subjects sub JOIN classes c ON c.id = sub.class_id WHERE c.school_year = ? "
                  "ORDER BY sub.class_id, sub.sort_order, sub.name",
                  year);
    snapshot["grades"] =
        db.select("SELECT g.* FROM grades g JOIN classes c ON c.id = g.class_id WHERE c.school_year = ? ORDER BY g.id",
                  year);
    snapshot["termRecords"] =
        db.select("SELECT t.* FROM term_records t JOIN classes c ON c.id = t.class_id WHERE c.school_year = ? "
                  "ORDER BY t.id",
                  year);
    snapshot["assessments"] = db.select(
        "SELECT a.id, a.year_id, a.title, a.weight, a.sort_order FROM assessments a JOIN academic_years y ON y.id = "
        "a.year_id WHERE y.name = ? ORDER BY a.sort_order, a.id",
        year);
    snapshot["marks"] = db.select("SELECT m.id, m.student_id, m.class_id, m.subject_id, m.period, m.assessment_id, "
                                  "m.mark, m.observation FROM marks m JOIN classes c ON c.id = m.class_id "
                                  "WHERE c.school_year = ? ORDER BY m.id",
                                  year);
    const Json count = db::selectFirstRow(db, "SELECT COUNT(*) AS total FROM bulletin_bank");
    snapshot["bulletinCount"] = valueOr(member(count, "total"), 0);
    transaction.commit();
    return snapshot;
}

}  // namespace kerovane::actions

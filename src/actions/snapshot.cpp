#include "actions/router.h"

#include "common/values.h"
#include "database/database.h"
#include "store/settings.h"
#include "store/years.h"

namespace kerovane::actions {

Json loadSnapshot(db::Database& db)
{
    // Rows are moved, never copied: pupils' photos and the school's logo make
    // this the largest result of the application.
    Json snapshot = Json::object();
    snapshot["school"] = db::selectFirstRow(db, "SELECT * FROM schools WHERE id=1");
    snapshot["settings"] = store::normalizeSettings(db::selectFirstRow(db, "SELECT * FROM bulletin_settings WHERE id=1"));
    snapshot["academicYears"] = db.select("SELECT * FROM academic_years ORDER BY name DESC");
    snapshot["activeYear"] = store::resolveActiveYear(db);

    // Classes and enrolments belong to a year by its name; subjects, grades
    // and term records through their class; pupils to no year.
    const Json year = Json::array({valueOr(member(snapshot["activeYear"], "name"), "")});
    snapshot["classes"] = db.select("SELECT * FROM classes WHERE school_year = ? ORDER BY sort_order, name", year);
    snapshot["students"] = db.select("SELECT * FROM students ORDER BY last_name, first_name");
    snapshot["enrollments"] = db.select(
        "SELECT e.*, c.name AS class_name, c.cycle AS class_cycle, s.first_name AS first_name, "
        "s.last_name AS last_name, s.matricule AS matricule "
        "FROM enrollments e JOIN classes c ON c.id = e.class_id JOIN students s ON s.id = e.student_id "
        "WHERE e.school_year = ? ORDER BY c.sort_order, c.name, s.last_name, s.first_name",
        year);
    snapshot["subjects"] = db.select(
        "SELECT sub.* FROM subjects sub JOIN classes c ON c.id = sub.class_id WHERE c.school_year = ? "
        "ORDER BY sub.class_id, sub.sort_order, sub.name",
        year);
    snapshot["grades"] =
        db.select("SELECT g.* FROM grades g JOIN classes c ON c.id = g.class_id WHERE c.school_year = ?", year);
    snapshot["termRecords"] =
        db.select("SELECT t.* FROM term_records t JOIN classes c ON c.id = t.class_id WHERE c.school_year = ?", year);
    const Json count = db::selectFirstRow(db, "SELECT COUNT(*) AS total FROM bulletin_bank");
    snapshot["bulletinCount"] = valueOr(member(count, "total"), 0);
    return snapshot;
}

}  // namespace kerovane::actions

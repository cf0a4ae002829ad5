// Reading the window's state from the file, row by row into typed rows.
#include "actions/window_state.h"

#include <algorithm>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include "actions/sql_order.h"
#include "common/collation.h"
#include "common/values.h"
#include "database/database.h"
#include "store/settings.h"
#include "store/years.h"

namespace kerovane::actions {

namespace {

// The columns of each list in the order of GET /bootstrap's rows, so that the
// two stay comparable; the SQL after FROM is that of GET /bootstrap.
constexpr const char* kClasses = "SELECT id, name, level, cycle, school_year, sort_order, created_at FROM classes "
                                 "WHERE school_year = ? ORDER BY sort_order, name";

// Read whole from the pupils' listing index, then put in French order (the
// index's byte order puts ÉMOND after ZÉPHIR); `id` keeps pupils of the same
// name in the order GET /bootstrap gives. The photo
// versions are read apart: one pass over their small table costs less than
// a lookup per pupil.
// A file of an early version may lack some of the pupils' columns: those
// read as empty text.
std::string studentsQuery(db::Database& db)
{
    std::set<std::string> present;
    db.eachRow("PRAGMA table_info(students)", Json::array(),
               [&](const db::RowReader& r) { present.insert(r.text(1)); });
    std::string sql = "SELECT id";
    for (const char* column : {"matricule", "first_name", "last_name", "gender", "birth_date", "birth_place", "address",
                               "guardian", "phone"})
        sql += present.count(column) ? std::string(", ") + column : std::string(", ''");
    return sql + " FROM students ORDER BY last_name, first_name, id";
}
constexpr const char* kPhotoVersions = "SELECT student_id, has_photo, version FROM student_photo_versions";

// The pupil's columns come from the pupils already read, not from their rows,
// each of which spans pages of photo; sorted afterwards as GET /bootstrap's
// "ORDER BY c.sort_order, c.name, s.last_name, s.first_name" sorts them.
constexpr const char* kEnrollments =
    "SELECT e.id, e.student_id, e.class_id, e.school_year, e.created_at, c.name, c.cycle, c.sort_order "
    "FROM enrollments e JOIN classes c ON c.id = e.class_id WHERE e.school_year = ?";

std::string matriculeText(const Json& matricule)
{
    if (matricule.is_string())
        return matricule.get<std::string>();
    return matricule.is_null() ? std::string() : matricule.dump();
}

void sortStudents(std::vector<StudentRow>& students)
{
    std::vector<std::pair<PersonOrder, std::size_t>> order;
    order.reserve(students.size());
    for (std::size_t i = 0; i < students.size(); ++i)
        order.emplace_back(PersonOrder(students[i].last_name, students[i].first_name,
                                       matriculeText(students[i].matricule)),
                           i);
    // Read in id order among equal names, which a stable sort keeps.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<StudentRow> sorted;
    sorted.reserve(students.size());
    for (const auto& entry : order)
        sorted.push_back(std::move(students[entry.second]));
    students = std::move(sorted);
}

// `studentRanks` gives each pupil's place in the (sorted) list of pupils.
void sortEnrollments(std::vector<EnrollmentRow>& enrollments, std::vector<Json>& classOrders,
                     const std::unordered_map<std::int64_t, std::size_t>& studentRanks)
{
    std::vector<std::size_t> order(enrollments.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const EnrollmentRow& x = enrollments[a];
        const EnrollmentRow& y = enrollments[b];
        if (const int bySortOrder = compareSqlValues(classOrders[a], classOrders[b]); bySortOrder != 0)
            return bySortOrder < 0;
        if (const int byClass = x.class_name.compare(y.class_name); byClass != 0)
            return byClass < 0;
        return studentRanks.at(x.student_id) < studentRanks.at(y.student_id);
    });
    std::vector<EnrollmentRow> sorted;
    sorted.reserve(enrollments.size());
    for (std::size_t i : order)
        sorted.push_back(std::move(enrollments[i]));
    enrollments = std::move(sorted);
}

constexpr const char* kSubjects =
    "SELECT sub.id, sub.class_id, sub.name, sub.code, sub.coefficient, sub.teacher, sub.sort_order FROM subjects sub "
    "JOIN classes c ON c.id = sub.class_id WHERE c.school_year = ? ORDER BY sub.class_id, sub.sort_order, sub.name";

constexpr const char* kGrades =
    "SELECT g.id, g.student_id, g.class_id, g.subject_id, g.period, g.grade, g.observation FROM grades g "
    "JOIN classes c ON c.id = g.class_id WHERE c.school_year = ?";

constexpr const char* kTermRecords =
    "SELECT t.id, t.student_id, t.class_id, t.period, t.conduct, t.absences, t.delays, t.general_appreciation "
    "FROM term_records t JOIN classes c ON c.id = t.class_id WHERE c.school_year = ?";

constexpr const char* kAssessments =
    "SELECT a.id, a.year_id, a.title, a.weight, a.sort_order FROM assessments a JOIN academic_years y ON y.id = "
    "a.year_id WHERE y.name = ? ORDER BY a.sort_order, a.id";

constexpr const char* kMarks =
    "SELECT m.id, m.student_id, m.class_id, m.subject_id, m.period, m.assessment_id, m.mark, m.observation FROM "
    "marks m JOIN classes c ON c.id = m.class_id WHERE c.school_year = ? ORDER BY m.id";

}  // namespace

WindowState loadWindowState(db::Database& db)
{
    // One read transaction, so that every list shows the same state of the
    // file (no-op inside the router's own transaction).
    db::Transaction transaction(db);

    Json small = Json::object();
    small["school"] = db::selectFirstRow(db, "SELECT * FROM schools WHERE id=1");
    small["settings"] = store::normalizeSettings(db::selectFirstRow(db, "SELECT * FROM bulletin_settings WHERE id=1"));
    small["academicYears"] = db.select("SELECT * FROM academic_years ORDER BY name DESC");
    small["activeYear"] = store::resolveActiveYear(db);
    const Json year = Json::array({valueOr(member(small["activeYear"], "name"), "")});
    const Json count = db::selectFirstRow(db, "SELECT total FROM bulletin_bank_count WHERE id = 1");
    small["bulletinCount"] = valueOr(member(count, "total"), 0);
    Json merged = stateFromSnapshot(std::move(small));

    WindowState state;
    state.school = std::move(merged["school"]);
    state.settings = std::move(merged["settings"]);
    state.academicYears = std::move(merged["academicYears"]);
    state.activeYear = std::move(merged["activeYear"]);
    const Json& bulletins = merged["bulletinCount"];
    state.bulletinCount = bulletins.is_number() ? bulletins.get<std::int64_t>() : 0;

    db.eachRow(kClasses, year, [&](const db::RowReader& r) {
        state.classes.push_back({r.integer(0), r.text(1), r.text(2), r.text(3), r.text(4), r.value(5), r.text(6)});
    });
    std::unordered_map<std::int64_t, std::pair<bool, std::int64_t>> photos;
    db.eachRow(kPhotoVersions, Json::array(), [&](const db::RowReader& r) {
        photos.emplace(r.integer(0), std::pair(r.integer(1) != 0, r.integer(2)));
    });
    db.eachRow(studentsQuery(db), Json::array(), [&](const db::RowReader& r) {
        const auto photo = photos.find(r.integer(0));
        const bool hasPhoto = photo != photos.end() && photo->second.first;
        state.students.push_back({r.integer(0), r.value(1), r.text(2), r.text(3), r.text(4), r.text(5), r.text(6),
                                  r.text(7), r.text(8), r.text(9), hasPhoto,
                                  photo != photos.end() ? photo->second.second : 0});
    });
    sortStudents(state.students);
    state.indexStudents();
    std::unordered_map<std::int64_t, std::size_t> studentRanks;
    for (std::size_t i = 0; i < state.students.size(); ++i)
        studentRanks.emplace(state.students[i].id, i);
    std::vector<Json> classOrders;
    db.eachRow(kEnrollments, year, [&](const db::RowReader& r) {
        const StudentRow* found = state.student(r.integer(1));
        if (!found)
            return;  // as GET /bootstrap's join leaves out an enrolment without its pupil
        const StudentRow& student = *found;
        state.enrollments.push_back({r.integer(0), r.integer(1), r.integer(2), r.text(3), r.text(4), r.text(5),
                                     r.text(6), student.first_name, student.last_name, student.matricule});
        classOrders.push_back(r.value(7));
    });
    sortEnrollments(state.enrollments, classOrders, studentRanks);
    db.eachRow(kSubjects, year, [&](const db::RowReader& r) {
        state.subjects.push_back({r.integer(0), r.integer(1), r.text(2), r.text(3), r.value(4), r.text(5), r.value(6)});
    });
    db.eachRow(kGrades, year, [&](const db::RowReader& r) {
        state.grades.push_back(
            {r.integer(0), r.integer(1), r.integer(2), r.integer(3), r.text(4), r.value(5), r.text(6)});
    });
    db.eachRow(kTermRecords, year, [&](const db::RowReader& r) {
        state.termRecords.push_back(
            {r.integer(0), r.integer(1), r.integer(2), r.text(3), r.text(4), r.value(5), r.value(6), r.text(7)});
    });
    db.eachRow(kAssessments, year, [&](const db::RowReader& r) {
        const Json weight = r.value(3);
        state.assessments.push_back({r.integer(0), r.integer(1), r.text(2), toNumber(&weight, 1.0), r.integer(4)});
    });
    db.eachRow(kMarks, year, [&](const db::RowReader& r) {
        state.marks.push_back(
            {r.integer(0), r.integer(1), r.integer(2), r.integer(3), r.text(4), r.integer(5), r.value(6), r.text(7)});
    });
    transaction.commit();
    state.indexRows();
    return state;
}

}  // namespace kerovane::actions

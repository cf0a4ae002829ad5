/*
 * Fills the active year with a small sample class, unless that year already has a class. Rows are
 * written from parent to child because the id returned by one insert feeds the next: the class,
 * its subjects, default assessments when the year has none, then for each pupil the student, the
 * enrollment and the marks. Marks come from a formula over positions rather than from chance, so
 * the same positions give the same marks, and the term grade of a subject is recomputed after its
 * marks are in.
 */
#include "store/demo_data.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/periods.h"
#include "common/values.h"
#include "database/database.h"
#include "store/assessment_lists.h"
#include "store/term_grades.h"
#include "store/years.h"

namespace kerovane::store {

namespace {

struct DemoSubject {
    const char* name;
    int coefficient;
};

// Coefficients add up to 20.
constexpr std::array<DemoSubject, 8> kSubjects = {{{"FRANCAIS", 3},
                                                   {"MATHEMATIQUE", 3},
                                                   {"MALAGASY", 3},
                                                   {"PHYSIQUES", 2},
                                                   {"SVT", 3},
                                                   {"H.G", 3},
                                                   {"ANGLAIS", 2},
                                                   {"E.P.S", 1}}};

struct DemoStudent {
    const char* matricule;
    const char* firstName;
    const char* lastName;
    const char* gender;
};

// The first two are siblings, so the sample shows how namesakes are ordered.
constexpr std::array<DemoStudent, 4> kStudents = {{{"001", "Hery", "RAKOTO", "M"},
                                                   {"002", "Voahirana", "RAKOTO", "F"},
                                                   {"003", "Tiana", "RANDRIA", "M"},
                                                   {"004", "Fanja", "RASOA", "F"}}};

// Ties a student row to the class, together with the place in the sample that shifts this pupil's
// marks away from the others'.
struct DemoPupil {
    std::int64_t studentId;
    std::int64_t classId;
    int position;  // from 1
};

// Marks of the first term spread between 6 and 19,5, different from one
// assessment, subject and pupil to the next; the term grades follow.
void addDemoMarks(db::Database& db, const DemoPupil& pupil, const std::vector<std::int64_t>& subjectIds,
                  const Json& assessments)
{
    const std::string period(kTerms[0]);
    for (size_t j = 0; j < subjectIds.size(); ++j) {
        for (size_t a = 0; a < assessments.size(); ++a) {
            // The remainder stays within 0 to 27, so marks run from 6 to 19.5 in steps of a half.
            // For the second pupil, second subject and third assessment: 2 * 7 + 1 * 5 + 2 * 3 =
            // 25, and 6 + 25 * 0.5 = 18.5.
            const int step = (pupil.position * 7 + static_cast<int>(j) * 5 + static_cast<int>(a) * 3) % 28;
            const double mark = 6 + step * 0.5;
            db.execute("INSERT INTO marks (student_id, class_id, subject_id, period, assessment_id, mark) "
                       "VALUES (?, ?, ?, ?, ?, ?)",
                       Json::array(
                           {pupil.studentId, pupil.classId, subjectIds[j], period, assessments[a]["id"], mark}));
        }
        // Runs after the inner loop so that the subject's marks are all stored first. Without
        // assessments no mark was written, and the grade is left alone.
        if (!assessments.empty())
            recomputeTermGrade(db, pupil.studentId, pupil.classId, subjectIds[j], period);
    }
}

}  // namespace

Json seedDemoData(db::Database& db)
{
    const Json year = resolveActiveYear(db);
    const std::string yearName = textOrEmpty(member(year, "name"));

    // Classes and enrollments refer to the year by its name, whereas assessments refer to it by
    // its id; both are needed below.
    const Json count =
        db::selectFirstRow(db, "SELECT COUNT(*) AS total FROM classes WHERE school_year=?", Json::array({yearName}));
    if (toNumber(member(count, "total"), 0.0) > 0)
        return Json{{"ok", true}, {"skipped", true}};

    const auto classId = db.execute("INSERT INTO classes (name, cycle, school_year, sort_order) VALUES (?, ?, ?, ?)",
                                    Json::array({"TERMINALE", "CYCLE PRIMAIRE", yearName, 1}))
                             .lastInsertId;

    // Incremented before use, so sort_order runs from 1 to 8 in the order of kSubjects.
    int position = 0;
    std::vector<std::int64_t> subjectIds;
    for (const auto& subject : kSubjects)
        subjectIds.push_back(
            db.execute("INSERT INTO subjects (class_id, name, coefficient, teacher, sort_order) VALUES (?, ?, ?, ?, ?)",
                       Json::array({classId, subject.name, subject.coefficient, "", ++position}))
                .lastInsertId);

    // The sample's cards show the usual tests and exam, each its own mark.
    const Json yearId = year["id"];
    // A year without a class can still have assessments. Those are then kept and receive the
    // sample marks, and the defaults are added only when there are none.
    const Json existing =
        db::selectFirstRow(db, "SELECT COUNT(*) AS total FROM assessments WHERE year_id = ?", Json::array({yearId}));
    if (toNumber(member(existing, "total"), 0.0) == 0)
        addDefaultAssessments(db, yearId.get<std::int64_t>());
    // Read after the possible insertion, so the list covers both cases. Its order decides the
    // index that enters the mark formula, with id settling equal sort_order values.
    const Json assessments =
        db.select("SELECT id FROM assessments WHERE year_id = ? ORDER BY sort_order, id", Json::array({yearId}));

    int pupil = 0;
    for (const auto& student : kStudents) {
        const auto studentId =
            db.execute("INSERT INTO students (matricule, first_name, last_name, gender, guardian, phone) "
                       "VALUES (?, ?, ?, ?, ?, ?)",
                       Json::array({student.matricule, student.firstName, student.lastName, student.gender,
                                    "Parent / Tuteur", "+261"}))
                .lastInsertId;
        db.execute("INSERT INTO enrollments (student_id, class_id, school_year) VALUES (?, ?, ?)",
                   Json::array({studentId, classId, yearName}));
        // The prefix increment numbers the pupils 1 to 4, as DemoPupil::position expects.
        addDemoMarks(db, {studentId, classId, ++pupil}, subjectIds, assessments);
    }
    return Json{{"ok", true}};
}

}  // namespace kerovane::store

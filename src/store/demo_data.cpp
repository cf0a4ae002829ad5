#include "store/demo_data.h"

#include <array>

#include "common/values.h"
#include "database/database.h"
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

}  // namespace

Json seedDemoData(db::Database& db)
{
    const Json year = resolveActiveYear(db);
    const std::string yearName = textOrEmpty(member(year, "name"));

    const Json count =
        db::selectFirstRow(db, "SELECT COUNT(*) AS total FROM classes WHERE school_year=?", Json::array({yearName}));
    if (toNumber(member(count, "total"), 0.0) > 0)
        return Json{{"ok", true}, {"skipped", true}};

    const auto classId = db.execute("INSERT INTO classes (name, cycle, school_year, sort_order) VALUES (?, ?, ?, ?)",
                                    Json::array({"TERMINALE", "CYCLE PRIMAIRE", yearName, 1}))
                             .lastInsertId;

    int position = 0;
    for (const auto& subject : kSubjects)
        db.execute("INSERT INTO subjects (class_id, name, coefficient, teacher, sort_order) VALUES (?, ?, ?, ?, ?)",
                   Json::array({classId, subject.name, subject.coefficient, "", ++position}));

    for (const auto& student : kStudents) {
        const auto studentId =
            db.execute("INSERT INTO students (matricule, first_name, last_name, gender, guardian, phone) "
                       "VALUES (?, ?, ?, ?, ?, ?)",
                       Json::array({student.matricule, student.firstName, student.lastName, student.gender,
                                    "Parent / Tuteur", "+261"}))
                .lastInsertId;
        db.execute("INSERT INTO enrollments (student_id, class_id, school_year) VALUES (?, ?, ?)",
                   Json::array({studentId, classId, yearName}));
    }
    return Json{{"ok", true}};
}

}  // namespace kerovane::store

/*
 * Builds a small class in memory from two constant tables and passes it to
 * bulletins::computeBulletinSet. sampleBulletinSet turns the tables into Json rows tied together
 * by ids counted from 1, the table position plus one. The same class id and period have to run
 * through all the rows, as nothing here looks them up in a database.
 */
#include "actions/sample_bulletin_set.h"

#include <array>
#include <string>

#include "bulletins/compute.h"
#include "common/periods.h"
#include "store/settings.h"

namespace kerovane::actions {

namespace {

struct SampleSubject {
    const char* name;
    int coefficient;
};

constexpr std::array<SampleSubject, 6> kSubjects{{
    {"FRANCAIS", 3},
    {"MATHEMATIQUE", 3},
    {"MALAGASY", 2},
    {"PHYSIQUES", 2},
    {"ANGLAIS", 2},
    {"E.P.S", 1},
}};

// grades follows the order of kSubjects: the first pupil's 14.5 is for FRANCAIS, the 12 for
// MATHEMATIQUE. Reordering kSubjects therefore moves grades to other subjects, and a subject added
// there gives 0 to each pupil whose list is not extended, with no compile error.
struct SampleStudent {
    const char* matricule;
    const char* lastName;
    const char* firstName;
    std::array<double, kSubjects.size()> grades;
};

constexpr std::array<SampleStudent, 4> kStudents{{
    {"001", "RAKOTO", "Hery", {14.5, 12, 15, 11.5, 16, 17}},
    {"002", "RAKOTO", "Voahirana", {12, 15.5, 13, 14, 11, 15}},
    {"003", "RANDRIA", "Tiana", {9.5, 8, 11, 10.5, 12, 14}},
    {"004", "RASOA", "Fanja", {16, 13.5, 14, 12, 15.5, 16}},
}};

const char* observationFor(double grade)
{
    if (grade >= 14)
        return "Très bien";
    if (grade >= 12)
        return "Bien";
    if (grade >= 10)
        return "Assez bien";
    return "Doit progresser";
}

}  // namespace

Json sampleBulletinSet(const Json& school, std::string_view yearName)
{
    bulletins::ClassData data;
    data.school = school;
    data.settings = store::normalizeSettings(Json());
    // This id is the class_id that the subjects and the term record repeat below.
    data.schoolClass =
        Json{{"id", 1}, {"name", "6ème A"}, {"cycle", "COLLEGE"}, {"school_year", std::string(yearName)}};
    data.period = kDefaultPeriod;
    data.students = Json::array();
    data.subjects = Json::array();
    data.grades = Json::array();
    // j counts from 0 and ids from 1, so MATHEMATIQUE (j = 1) gets id 2. sort_order repeats the
    // table order.
    for (size_t j = 0; j < kSubjects.size(); ++j)
        data.subjects.push_back(Json{{"id", j + 1},
                                     {"class_id", 1},
                                     {"name", kSubjects[j].name},
                                     {"coefficient", kSubjects[j].coefficient},
                                     {"sort_order", j + 1}});
    for (size_t i = 0; i < kStudents.size(); ++i) {
        const SampleStudent& student = kStudents[i];
        data.students.push_back(Json{{"id", i + 1},
                                     {"matricule", student.matricule},
                                     {"last_name", student.lastName},
                                     {"first_name", student.firstName},
                                     {"photo", ""}});
        // One row per pupil and subject, 4 * 6 = 24 in all. For i = 0 and j = 1 it links pupil 1
        // to subject 2 with grade 12 and "Bien".
        for (size_t j = 0; j < kSubjects.size(); ++j)
            data.grades.push_back(Json{{"student_id", i + 1},
                                       {"subject_id", j + 1},
                                       {"period", data.period},
                                       {"grade", student.grades[j]},
                                       {"observation", observationFor(student.grades[j])}});
    }
    // student_id 1 is the first row of kStudents. The period is taken from data.period, as in the
    // grades, so that both speak of the same term.
    data.termRecords =
        Json::array({Json{{"student_id", 1},
                          {"class_id", 1},
                          {"period", data.period},
                          {"conduct", "Bonne"},
                          {"absences", 2},
                          {"delays", 1},
                          {"general_appreciation", "Bon trimestre, travail régulier. Continuez ainsi."}}});
    return bulletins::computeBulletinSet(std::move(data));
}

}  // namespace kerovane::actions

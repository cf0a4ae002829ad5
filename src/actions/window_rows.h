#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/json.h"

namespace kerovane::actions {

// The rows the window's pages draw from, typed: a year of a large school is
// a hundred thousand grades, which as JSON objects cost more to build, to
// hold and to free than everything else the window does. Each row holds
// GET /bootstrap's columns but those the window never shows and that cost the
// most to read: a pupil's photo and creation time, the times a grade or a
// term record was written. Texts that a column may hold as NULL read as empty
// text; values that the store keeps as typed (a grade, a count, a
// coefficient) stay JSON scalars.

struct ClassRow {
    std::int64_t id = 0;
    std::string name;
    std::string level;
    std::string cycle;
    std::string school_year;
    Json sort_order;
    std::string created_at;
};

struct StudentRow {
    std::int64_t id = 0;
    Json matricule;  // null when the pupil has none
    std::string first_name;
    std::string last_name;
    std::string gender;
    std::string birth_date;
    std::string birth_place;
    std::string address;
    std::string guardian;
    std::string phone;
    // The photo stays in the file: it is read by id when drawn, and the
    // version changes whenever the photo does. `created_at`, which the window
    // never shows, is left out too: the file stores it after the photo, so
    // reading it would walk through every photo.
    bool hasPhoto = false;
    std::int64_t photoVersion = 0;
};

struct EnrollmentRow {
    std::int64_t id = 0;
    std::int64_t student_id = 0;
    std::int64_t class_id = 0;
    std::string school_year;
    std::string created_at;
    std::string class_name;
    std::string class_cycle;
    std::string first_name;
    std::string last_name;
    Json matricule;
};

struct SubjectRow {
    std::int64_t id = 0;
    std::int64_t class_id = 0;
    std::string name;
    std::string code;
    Json coefficient;
    std::string teacher;
    Json sort_order;
};

struct GradeRow {
    std::int64_t id = 0;
    std::int64_t student_id = 0;
    std::int64_t class_id = 0;
    std::int64_t subject_id = 0;
    std::string period;
    Json grade;  // a number, text as typed, or null
    std::string observation;
};

// One of the active year's assessments (a test, an exam).
struct AssessmentRow {
    std::int64_t id = 0;
    std::int64_t year_id = 0;
    std::string title;
    double weight = 1;
    std::int64_t sort_order = 0;
};

// A pupil's mark in one assessment of a subject and term.
struct MarkRow {
    std::int64_t id = 0;
    std::int64_t student_id = 0;
    std::int64_t class_id = 0;
    std::int64_t subject_id = 0;
    std::string period;
    std::int64_t assessment_id = 0;
    Json mark;  // a number, text as typed, or null
    std::string observation;
};

struct TermRecordRow {
    std::int64_t id = 0;
    std::int64_t student_id = 0;
    std::int64_t class_id = 0;
    std::string period;
    std::string conduct;
    Json absences;
    Json delays;
    std::string general_appreciation;
};

// The rows as GET /bootstrap gives them, less the columns left out above.
Json toJson(const ClassRow& row);
Json toJson(const StudentRow& row);
Json toJson(const EnrollmentRow& row);
Json toJson(const SubjectRow& row);
Json toJson(const GradeRow& row);
Json toJson(const TermRecordRow& row);
Json toJson(const AssessmentRow& row);
Json toJson(const MarkRow& row);

template <typename Row> Json toJsonList(const std::vector<Row>& rows)
{
    Json list = Json::array();
    list.get_ref<Json::array_t&>().reserve(rows.size());
    for (const Row& row : rows)
        list.push_back(toJson(row));
    return list;
}

}  // namespace kerovane::actions

#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "actions/window_rows.h"
#include "common/json.h"

namespace kerovane::db {
class Database;
}

namespace kerovane::actions {

// What the window's pages draw from: the active year's rows as GET /bootstrap
// lists them, but without pupils' photos, typed and indexed the way the pages
// read them, with the school, the settings and the active year merged over
// their defaults.
struct WindowState {
    Json school;
    Json settings;
    Json academicYears;
    Json activeYear;
    std::vector<ClassRow> classes;
    std::vector<StudentRow> students;  // by last name, then first name
    std::vector<EnrollmentRow> enrollments;
    std::vector<SubjectRow> subjects;
    std::vector<GradeRow> grades;
    std::vector<TermRecordRow> termRecords;
    std::vector<AssessmentRow> assessments;  // the active year's, in their order
    std::vector<MarkRow> marks;
    std::int64_t bulletinCount = 0;

    using Positions = std::vector<std::uint32_t>;
    // Positions in the lists above, in list order; empty when none.
    const Positions& enrollmentsOfClass(std::int64_t classId) const;
    const Positions& enrollmentsOfStudent(std::int64_t studentId) const;
    const Positions& gradesOf(std::int64_t classId, std::string_view period) const;
    const Positions& termRecordsOf(std::int64_t classId, std::string_view period) const;
    const Positions& marksOf(std::int64_t classId, std::string_view period) const;
    // The pupil of that id, or null.
    const StudentRow* student(std::int64_t id) const;

    // Builds student() once the pupils are read (the enrolments take their
    // names from it), then the other lookups once every list is filled.
    void indexStudents();
    void indexRows();

private:
    std::unordered_map<std::int64_t, Positions> m_enrollmentsByClass;
    std::unordered_map<std::int64_t, Positions> m_enrollmentsByStudent;
    std::map<std::pair<std::int64_t, std::string>, Positions, std::less<>> m_gradesByClassAndPeriod;
    std::map<std::pair<std::int64_t, std::string>, Positions, std::less<>> m_recordsByClassAndPeriod;
    std::map<std::pair<std::int64_t, std::string>, Positions, std::less<>> m_marksByClassAndPeriod;
    std::unordered_map<std::int64_t, std::uint32_t> m_studentById;
};

// The state before anything was read: the default school and settings, an
// unnamed open year, empty lists.
WindowState defaultWindowState();

// The active year's state, read in one read transaction.
WindowState loadWindowState(db::Database& db);

// The state's rows as the lists GET /bootstrap answers ("classes",
// "students", …), for comparing the two.
Json snapshotLists(const WindowState& state);

// The defaults the window's state starts from, as JSON: the default school,
// the default settings, empty lists and an unnamed open year.
Json defaultState();

// Members read from the file (the school, the settings, the years and the
// count of stored cards, or a whole GET /bootstrap answer) merged over the
// defaults: every member as received, the settings, the school and the active
// year overlaid field by field on their defaults, the two settings lists as
// the customisation page shows them.
Json stateFromSnapshot(Json snapshot);

// Whether the active year is closed (its is_closed reads as 1).
bool isYearClosed(const WindowState& state);

// The member `key` of the state when it is a list, else an empty list.
const Json& listOf(const Json& state, std::string_view key);

}  // namespace kerovane::actions

/*
 * Supplies the window's data in two forms: a JSON object with a value for every member, and the
 * typed WindowState. defaultState() is the base that stateFromSnapshot() lays received members
 * over, and defaultWindowState() moves its school, settings and years into a typed state. The
 * lookups hold positions in the row vectors, not copies, so indexStudents() and indexRows() must
 * run again after those vectors are refilled or reordered. snapshotLists() turns the typed rows
 * back into JSON lists.
 */
#include "actions/window_state.h"

#include "common/build_config.h"
#include "common/values.h"
#include "store/settings.h"

namespace kerovane::actions {

namespace {

Json defaultSchool()
{
    Json school = Json::object();
    for (const char* key : {"name", "motto", "address", "city", "phone", "email", "nif", "stat", "director", "logo",
                            "opening_decision", "opening_date", "closure_code"})
        school[key] = "";
    school["country"] = "Madagascar";
    school["recovery_question"] = "Code de récupération";
    school["recovery_answer"] = build::kInitialRecoveryAnswer;
    return school;
}

Json defaultYear()
{
    return Json{{"id", ""}, {"name", ""}, {"is_closed", 0}, {"is_active", 1}};
}

// Only the top level is merged: a received nested object replaces the base's whole, and a received
// null replaces a default too. A base of is_closed 0 and name "" with a received name "A" gives
// is_closed 0 and name "A". Anything but an object leaves the base unchanged.
Json overlaid(Json base, const Json* received)
{
    if (received && received->is_object()) {
        for (auto it = received->begin(); it != received->end(); ++it)
            base[it.key()] = it.value();
    }
    return base;
}

}  // namespace

Json defaultState()
{
    Json state = Json::object();
    state["school"] = defaultSchool();
    state["settings"] = store::defaultSettings();
    state["academicYears"] = Json::array();
    state["activeYear"] = defaultYear();
    for (const char* key :
         {"classes", "students", "enrollments", "subjects", "grades", "termRecords", "assessments", "marks"})
        state[key] = Json::array();
    state["bulletinCount"] = 0;
    return state;
}

Json stateFromSnapshot(Json snapshot)
{
    Json state = defaultState();
    if (!snapshot.is_object())
        return state;
    // The settings, school and year are copied out here because the loop below moves the
    // snapshot's values away.
    const Json& received = memberOrNull(snapshot, "settings");
    const Json receivedSettings = received.is_object() ? received : Json::object();
    const Json school = overlaid(defaultSchool(), member(snapshot, "school"));
    const Json year = overlaid(defaultYear(), member(snapshot, "activeYear"));
    for (auto it = snapshot.begin(); it != snapshot.end(); ++it)
        state[it.key()] = std::move(it.value());

    Json settings = overlaid(store::defaultSettings(), &receivedSettings);
    // Both lists are worked out from the settings as received, since the merged ones no longer
    // tell a default from a stored value.
    settings["table_columns"] = store::displayColumns(receivedSettings);
    settings["summary_rows"] = store::displaySummaryRows(receivedSettings);
    // The loop has put these three members in as received, so the merged versions must be written
    // after it.
    state["settings"] = std::move(settings);
    state["school"] = school;
    state["activeYear"] = year;
    return state;
}

WindowState defaultWindowState()
{
    Json state = defaultState();
    WindowState typed;
    typed.school = std::move(state["school"]);
    typed.settings = std::move(state["settings"]);
    typed.academicYears = std::move(state["academicYears"]);
    typed.activeYear = std::move(state["activeYear"]);
    return typed;
}

namespace {

// A missing key gives a reference to a shared empty list. A reference to a found list holds only
// until the index is rebuilt.
const WindowState::Positions& positionsIn(const auto& index, const auto& key)
{
    static const WindowState::Positions none;
    const auto found = index.find(key);
    return found == index.end() ? none : found->second;
}

}  // namespace

const WindowState::Positions& WindowState::enrollmentsOfClass(std::int64_t classId) const
{
    return positionsIn(m_enrollmentsByClass, classId);
}

const WindowState::Positions& WindowState::enrollmentsOfStudent(std::int64_t studentId) const
{
    return positionsIn(m_enrollmentsByStudent, studentId);
}

const WindowState::Positions& WindowState::gradesOf(std::int64_t classId, std::string_view period) const
{
    return positionsIn(m_gradesByClassAndPeriod, std::pair<std::int64_t, std::string>(classId, period));
}

const WindowState::Positions& WindowState::termRecordsOf(std::int64_t classId, std::string_view period) const
{
    return positionsIn(m_recordsByClassAndPeriod, std::pair<std::int64_t, std::string>(classId, period));
}

const WindowState::Positions& WindowState::marksOf(std::int64_t classId, std::string_view period) const
{
    return positionsIn(m_marksByClassAndPeriod, std::pair<std::int64_t, std::string>(classId, period));
}

// The pointer leads into the students vector, so it must not be kept across a change to that
// vector.
const StudentRow* WindowState::student(std::int64_t id) const
{
    const auto found = m_studentById.find(id);
    return found == m_studentById.end() ? nullptr : &students[found->second];
}

// If an id appears twice, emplace keeps its first position.
void WindowState::indexStudents()
{
    m_studentById.clear();
    m_studentById.reserve(students.size());
    for (std::uint32_t i = 0; i < students.size(); ++i)
        m_studentById.emplace(students[i].id, i);
}

// Can be called again, as it clears its own lookups first; the lookup by pupil id is left alone.
// Positions are added in rising order, so each list follows its vector.
void WindowState::indexRows()
{
    m_enrollmentsByClass.clear();
    m_enrollmentsByStudent.clear();
    m_gradesByClassAndPeriod.clear();
    m_recordsByClassAndPeriod.clear();
    m_marksByClassAndPeriod.clear();
    for (std::uint32_t i = 0; i < enrollments.size(); ++i) {
        m_enrollmentsByClass[enrollments[i].class_id].push_back(i);
        m_enrollmentsByStudent[enrollments[i].student_id].push_back(i);
    }
    // Grades come in runs of the same class and period: the run's list is
    // found again without a lookup.
    Positions* run = nullptr;
    const GradeRow* last = nullptr;
    for (std::uint32_t i = 0; i < grades.size(); ++i) {
        const GradeRow& grade = grades[i];
        // Runs only save lookups; the result does not depend on them. For classes 1, 1, 2, 1 in
        // one period, the map is searched at positions 0, 2 and 3, and class 1 ends with 0, 1, 3.
        // The pointer stays valid because std::map does not move its values on insertion.
        if (!last || last->class_id != grade.class_id || last->period != grade.period)
            run = &m_gradesByClassAndPeriod[{grade.class_id, grade.period}];
        run->push_back(i);
        last = &grade;
    }
    for (std::uint32_t i = 0; i < termRecords.size(); ++i)
        m_recordsByClassAndPeriod[{termRecords[i].class_id, termRecords[i].period}].push_back(i);
    for (std::uint32_t i = 0; i < marks.size(); ++i)
        m_marksByClassAndPeriod[{marks[i].class_id, marks[i].period}].push_back(i);
}

Json snapshotLists(const WindowState& state)
{
    Json lists = Json::object();
    lists["classes"] = toJsonList(state.classes);
    lists["students"] = toJsonList(state.students);
    lists["enrollments"] = toJsonList(state.enrollments);
    lists["subjects"] = toJsonList(state.subjects);
    lists["grades"] = toJsonList(state.grades);
    lists["termRecords"] = toJsonList(state.termRecords);
    lists["assessments"] = toJsonList(state.assessments);
    lists["marks"] = toJsonList(state.marks);
    return lists;
}

bool isYearClosed(const WindowState& state)
{
    return toNumber(member(state.activeYear, "is_closed"), 0.0) == 1.0;
}

// The result refers either to the state's own list or to a shared empty one, so the state must
// outlive it.
const Json& listOf(const Json& state, std::string_view key)
{
    static const Json empty = Json::array();
    const Json* list = member(state, key);
    return list && list->is_array() ? *list : empty;
}

}  // namespace kerovane::actions

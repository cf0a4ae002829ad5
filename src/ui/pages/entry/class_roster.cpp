/*
 * Picks the pupils, subjects and class entries for the entry pages out of the window state. Class
 * ids arrive as text from a select and are turned into whole numbers before being compared with
 * the ids in the rows; an id that cannot be converted gives an empty list. The functions keep
 * nothing between calls.
 */
#include "ui/pages/entry/class_roster.h"

#include <QVariant>

#include <cmath>
#include <unordered_set>

#include "common/values.h"
#include "ui/frame/state_fields.h"

namespace kerovane::ui {

std::optional<long long> idNumber(const Json& id)
{
    const std::optional<double> number = toNumber(&id, std::optional<double>());
    // Rejects fractions such as 12.5, and NaN, which is unequal to itself. The 9e15 limit lies
    // just under 2^53, up to which a double holds whole numbers exactly, so the cast cannot change
    // the id.
    if (!number || isEmptyValue(id) || std::trunc(*number) != *number || std::fabs(*number) > 9e15)
        return std::nullopt;
    return static_cast<long long>(*number);
}

std::vector<RosterStudent> studentsOfClass(const actions::WindowState& state, const QString& classId)
{
    std::vector<RosterStudent> students;
    const std::optional<long long> chosen = idNumber(Json(classId.toStdString()));
    if (!chosen)
        return students;
    // Enrolments are gathered into a set and the pupils then walked in their own order. This keeps
    // the window state's order and lists a pupil once even if enrolled twice.
    std::unordered_set<long long> enrolled;
    for (const std::uint32_t i : state.enrollmentsOfClass(*chosen))
        enrolled.insert(state.enrollments[i].student_id);
    for (const actions::StudentRow& student : state.students) {
        if (!enrolled.count(student.id))
            continue;
        // Trimming removes the joining space when the first or last name is empty.
        const QString name = (qText(student.last_name) + QLatin1Char(' ') + qText(student.first_name)).trimmed();
        students.push_back({student.id, student.id, name, valueText(student.matricule)});
    }
    return students;
}

std::vector<RosterSubject> subjectsOfClass(const actions::WindowState& state, const QString& classId)
{
    std::vector<RosterSubject> subjects;
    const std::optional<long long> chosen = idNumber(Json(classId.toStdString()));
    if (!chosen)
        return subjects;
    for (const actions::SubjectRow& subject : state.subjects) {
        if (subject.class_id == *chosen)
            subjects.push_back({subject.id, subject.id, qText(subject.name), valueText(subject.coefficient)});
    }
    return subjects;
}

Json classIdNumber(const actions::WindowState& state, const QString& classId)
{
    if (const actions::ClassRow* row = rowWithId(state.classes, classId))
        return row->id;
    return nullptr;
}

ClassChoice classChoice(const actions::WindowState& state, const QString& chosen)
{
    ClassChoice choice;
    for (const actions::ClassRow& schoolClass : state.classes) {
        const QString id = QString::number(schoolClass.id);
        choice.options.emplace_back(qText(schoolClass.name), id);
        // The ids are compared as text, and the choice is kept only if a class still has it. With
        // classes 3 and 5, a chosen "4" falls back to "3" below.
        if (id == chosen)
            choice.chosen = id;
    }
    if (choice.chosen.isEmpty() && !choice.options.empty())
        choice.chosen = choice.options.front().second.toString();
    return choice;
}

}  // namespace kerovane::ui

/*
 * Reads the lists of the application state to answer questions about one class: its pupils, its
 * subjects, its id as a number, and the options of a class selector. The pupils and subjects are
 * matched by comparing ids as numbers through idNumber, while classIdNumber and classChoice
 * compare them as text. Nothing is kept between calls, and results follow the order of the state's
 * lists.
 */
#include "ui/pages/class_roster.h"

#include <QVariant>

#include <cmath>
#include <unordered_set>

#include "bulletins/file_names.h"
#include "common/values.h"
#include "ui/frame/app_state.h"

namespace kerovane::ui {

std::optional<long long> idNumber(const Json& id)
{
    const std::optional<double> number = toNumber(&id, std::optional<double>());
    // The bound lies just under 2^53, so whole numbers within it are exact in a double. 12 passes
    // and 12.5 does not; NaN fails the trunc comparison and infinity fails the bound.
    if (!number || isEmptyValue(id) || std::trunc(*number) != *number || std::fabs(*number) > 9e15)
        return std::nullopt;
    return static_cast<long long>(*number);
}

std::vector<RosterPupil> pupilsOfClass(const Json& state, const QString& classId)
{
    std::vector<RosterPupil> pupils;
    const std::optional<long long> chosen = idNumber(Json(classId.toStdString()));
    // Two empty optionals compare equal, so without this return an enrollment lacking a usable
    // class id would match.
    if (!chosen)
        return pupils;
    std::unordered_set<long long> enrolled;
    for (const Json& enrollment : listOf(state, "enrollments")) {
        if (idNumber(memberOrNull(enrollment, "class_id")) == chosen) {
            if (const auto student = idNumber(memberOrNull(enrollment, "student_id")))
                enrolled.insert(*student);
        }
    }
    // Walking the students rather than the enrollments lists a pupil enrolled twice only once.
    for (const Json& student : listOf(state, "students")) {
        const std::optional<long long> key = idNumber(memberOrNull(student, "id"));
        if (!key || !enrolled.count(*key))
            continue;
        pupils.push_back({student["id"], *key, QString::fromStdString(bulletins::studentDisplayName(student)),
                          fieldText(student, "matricule")});
    }
    return pupils;
}

std::vector<RosterSubject> subjectsOfClass(const Json& state, const QString& classId)
{
    std::vector<RosterSubject> subjects;
    const std::optional<long long> chosen = idNumber(Json(classId.toStdString()));
    if (!chosen)
        return subjects;
    for (const Json& subject : listOf(state, "subjects")) {
        if (idNumber(memberOrNull(subject, "class_id")) != chosen)
            continue;
        const std::optional<long long> key = idNumber(memberOrNull(subject, "id"));
        if (!key)
            continue;
        // Must come after the id check, since operator[] on a const Json needs the key to exist.
        subjects.push_back({subject["id"], *key, fieldText(subject, "name"), fieldText(subject, "coefficient")});
    }
    return subjects;
}

Json classIdNumber(const Json& state, const QString& classId)
{
    for (const Json& schoolClass : listOf(state, "classes")) {
        if (fieldText(schoolClass, "id") == classId) {
            if (const auto id = idNumber(memberOrNull(schoolClass, "id")))
                return *id;
        }
    }
    // A null Json tells the caller that no class matched with a usable number.
    return nullptr;
}

ClassChoice classChoice(const Json& state, const QString& chosen)
{
    ClassChoice choice;
    for (const Json& schoolClass : listOf(state, "classes")) {
        const QString id = fieldText(schoolClass, "id");
        choice.options.emplace_back(fieldText(schoolClass, "name"), id);
        if (id == chosen)
            choice.chosen = id;
    }
    // A choice that is no longer listed falls back to the first class; with no classes it stays
    // empty.
    if (choice.chosen.isEmpty() && !choice.options.empty())
        choice.chosen = choice.options.front().second.toString();
    return choice;
}

}  // namespace kerovane::ui

#include "ui/pages/grades/grade_sheet.h"

#include <unordered_map>

#include "common/values.h"
#include "ui/frame/app_state.h"

namespace kerovane::ui {

namespace {

// What a typed grade stands for, so that "12,5" typed over a stored 12.5 is
// no change.
QString comparable(const QString& text)
{
    const std::optional<std::string> number = typedNumberText(text.toStdString());
    return number ? QString::fromStdString(*number) : text;
}

// The grade as sent: a stored value as it is; typed text as the number it
// writes (a decimal comma read as a point), or as typed when it writes none.
Json sentGrade(const std::optional<Json>& grade)
{
    if (!grade)
        return "";
    if (!grade->is_string())
        return *grade;
    const std::string& typed = grade->get_ref<const std::string&>();
    return typedNumberText(typed).value_or(typed);
}

bool sameEntry(const GradeSheet::Entry& a, const GradeSheet::Entry& b)
{
    return comparable(a.grade ? gradeText(*a.grade) : QString()) ==
               comparable(b.grade ? gradeText(*b.grade) : QString()) &&
           a.observation.value_or(QString()) == b.observation.value_or(QString());
}

}  // namespace

QString gradeText(const Json& grade)
{
    if (grade.is_string())
        return QString::fromStdString(grade.get<std::string>());
    if (grade.is_number())
        return QString::fromStdString(shortestNumberText(grade.get<double>()));
    return {};
}

void GradeSheet::build(const actions::WindowState& state, const QString& classId, const QString& term)
{
    m_pupils = pupilsOfClass(state, classId);
    m_subjects = subjectsOfClass(state, classId);
    m_term = term;
    m_gradeMax = toNumber(member(state.settings, "grade_max"), 20.0);
    m_cells.assign(m_pupils.size() * m_subjects.size(), Cell());
    m_changed = 0;
    if (isEmpty())
        return;

    std::unordered_map<long long, int> pupilIndex;
    std::unordered_map<long long, int> subjectIndex;
    for (size_t i = 0; i < m_pupils.size(); ++i)
        pupilIndex.emplace(m_pupils[i].key, static_cast<int>(i));
    for (size_t i = 0; i < m_subjects.size(); ++i)
        subjectIndex.emplace(m_subjects[i].key, static_cast<int>(i));
    const std::optional<long long> chosenClass = idNumber(Json(classId.toStdString()));
    if (!chosenClass)
        return;
    for (const std::uint32_t i : state.gradesOf(*chosenClass, term.toStdString())) {
        const actions::GradeRow& row = state.grades[i];
        const auto p = pupilIndex.find(row.student_id);
        const auto s = subjectIndex.find(row.subject_id);
        if (p == pupilIndex.end() || s == subjectIndex.end())
            continue;
        Entry entry{row.grade.is_null() ? Json("") : row.grade, qText(row.observation)};
        Cell& target = cell(p->second, s->second);
        target.stored = entry;
        target.current = std::move(entry);
    }
}

QString GradeSheet::gradeText(int pupil, int subject) const
{
    const Entry& current = entry(pupil, subject);
    return current.grade ? ui::gradeText(*current.grade) : QString();
}

QString GradeSheet::observation(int pupil, int subject) const
{
    return entry(pupil, subject).observation.value_or(QString());
}

QString GradeSheet::gradeProblem(const QString& text) const
{
    const std::optional<std::string> number = typedNumberText(text.toStdString());
    if (!number)
        return QStringLiteral("« %1 » n’est pas un nombre : écrivez une note comme 12,5.").arg(text);
    if (number->empty())
        return {};
    const Json value = *number;
    const double grade = toNumber(&value, 0.0);
    if (grade < 0 || grade > m_gradeMax) {
        return QStringLiteral("Note hors de 0 à %1 : elle sera enregistrée telle quelle.")
            .arg(QString::fromStdString(shortestNumberText(m_gradeMax)));
    }
    return {};
}

void GradeSheet::setGrade(int pupil, int subject, const QString& typed)
{
    Cell& target = cell(pupil, subject);
    target.current.grade = Json(typed.toStdString());
    touch(target);
}

void GradeSheet::setObservation(int pupil, int subject, const QString& typed)
{
    Cell& target = cell(pupil, subject);
    target.current.observation = typed;
    touch(target);
}

void GradeSheet::touch(Cell& target)
{
    target.edited = ++m_serial;
    const bool changed = !sameEntry(target.current, target.stored);
    m_changed += int(changed) - int(target.changed);
    target.changed = changed;
}

Json GradeSheet::items(const Json& classId, std::optional<long long> onlyPupil) const
{
    Json items = Json::array();
    const std::string period = m_term.toStdString();
    for (size_t p = 0; p < m_pupils.size(); ++p) {
        if (onlyPupil && m_pupils[p].key != *onlyPupil)
            continue;
        for (size_t s = 0; s < m_subjects.size(); ++s) {
            const Entry& current = entry(static_cast<int>(p), static_cast<int>(s));
            const bool observed = current.observation && !current.observation->isEmpty();
            if (!current.grade && !observed)
                continue;
            items.push_back(Json{{"student_id", m_pupils[p].id},
                                 {"class_id", classId},
                                 {"subject_id", m_subjects[s].id},
                                 {"period", period},
                                 {"grade", sentGrade(current.grade)},
                                 {"observation", current.observation.value_or(QString()).toStdString()}});
        }
    }
    return items;
}

void GradeSheet::carryEditsAfter(const GradeSheet& previous, std::uint64_t mark)
{
    m_serial = std::max(m_serial, previous.m_serial);
    if (isEmpty() || previous.isEmpty())
        return;
    std::unordered_map<long long, int> pupilIndex;
    std::unordered_map<long long, int> subjectIndex;
    for (size_t i = 0; i < m_pupils.size(); ++i)
        pupilIndex.emplace(m_pupils[i].key, static_cast<int>(i));
    for (size_t i = 0; i < m_subjects.size(); ++i)
        subjectIndex.emplace(m_subjects[i].key, static_cast<int>(i));
    for (size_t p = 0; p < previous.m_pupils.size(); ++p) {
        const auto to = pupilIndex.find(previous.m_pupils[p].key);
        if (to == pupilIndex.end())
            continue;
        for (size_t s = 0; s < previous.m_subjects.size(); ++s) {
            const Cell& old = previous.cell(static_cast<int>(p), static_cast<int>(s));
            const auto column = subjectIndex.find(previous.m_subjects[s].key);
            if (old.edited <= mark || column == subjectIndex.end())
                continue;
            Cell& target = cell(to->second, column->second);
            if (old.current.grade)
                target.current.grade = old.current.grade;
            if (old.current.observation)
                target.current.observation = old.current.observation;
            target.edited = old.edited;
            const bool changed = !sameEntry(target.current, target.stored);
            m_changed += int(changed) - int(target.changed);
            target.changed = changed;
        }
    }
}

}  // namespace kerovane::ui

#include "ui/pages/grades/grade_sheet.h"

#include <unordered_map>

#include "common/values.h"
#include "ui/frame/state_fields.h"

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

void GradeSheet::build(const actions::WindowState& state, const QString& classId, const QString& period)
{
    m_students = studentsOfClass(state, classId);
    m_subjects = subjectsOfClass(state, classId);
    m_period = period;
    m_gradeMax = toNumber(member(state.settings, "grade_max"), 20.0);
    m_cells.reset(m_students.size() * m_subjects.size());
    if (isEmpty())
        return;

    std::unordered_map<long long, int> studentIndex;
    std::unordered_map<long long, int> subjectIndex;
    for (size_t i = 0; i < m_students.size(); ++i)
        studentIndex.emplace(m_students[i].key, static_cast<int>(i));
    for (size_t i = 0; i < m_subjects.size(); ++i)
        subjectIndex.emplace(m_subjects[i].key, static_cast<int>(i));
    const std::optional<long long> chosenClass = idNumber(Json(classId.toStdString()));
    if (!chosenClass)
        return;
    for (const std::uint32_t i : state.gradesOf(*chosenClass, period.toStdString())) {
        const actions::GradeRow& row = state.grades[i];
        const auto p = studentIndex.find(row.student_id);
        const auto s = subjectIndex.find(row.subject_id);
        if (p == studentIndex.end() || s == subjectIndex.end())
            continue;
        m_cells.store(slot(p->second, s->second),
                      Entry{row.grade.is_null() ? Json("") : row.grade, qText(row.observation)});
    }
}

QString GradeSheet::gradeText(int student, int subject) const
{
    const Entry& current = entry(student, subject);
    return current.grade ? ui::gradeText(*current.grade) : QString();
}

QString GradeSheet::observation(int student, int subject) const
{
    return entry(student, subject).observation.value_or(QString());
}

QString GradeSheet::gradeProblem(const QString& text) const
{
    const std::optional<std::string> number = typedNumberText(text.toStdString());
    const QString maximum = QString::fromStdString(shortestNumberText(m_gradeMax));
    if (!number)
        return QStringLiteral("« %1 » n’est pas un nombre : écrivez une note comme 12,5.").arg(text);
    if (number->empty())
        return {};
    const Json value = *number;
    const double grade = toNumber(&value, 0.0);
    if (grade < 0)
        return QStringLiteral("Une note va de 0 à %1 : celle-ci ne sera pas enregistrée.").arg(maximum);
    if (grade > m_gradeMax)
        return QStringLiteral("Note au-dessus de %1 : l’enregistrement demandera confirmation.").arg(maximum);
    return {};
}

GradeSheet::SaveCheck GradeSheet::checkSave(std::optional<long long> onlyStudent) const
{
    SaveCheck check;
    for (size_t p = 0; p < m_students.size(); ++p) {
        if (onlyStudent && m_students[p].key != *onlyStudent)
            continue;
        for (size_t s = 0; s < m_subjects.size(); ++s) {
            const EditedSlots<Entry>::Slot& cell = m_cells[slot(static_cast<int>(p), static_cast<int>(s))];
            if (!cell.changed || !cell.current.grade || !cell.current.grade->is_string())
                continue;
            const QString typed = QString::fromStdString(cell.current.grade->get<std::string>());
            const std::optional<std::string> number = typedNumberText(typed.toStdString());
            if (number && number->empty())
                continue;
            const Json value = number ? Json(*number) : Json();
            const double grade = number ? toNumber(&value, -1.0) : -1.0;
            if (grade < 0)
                check.refused.push_back({static_cast<int>(p), static_cast<int>(s), typed});
            else if (grade > m_gradeMax)
                ++check.aboveMaximum;
        }
    }
    return check;
}

void GradeSheet::setGrade(int student, int subject, const QString& typed)
{
    m_cells.current(slot(student, subject)).grade = Json(typed.toStdString());
    touch(student, subject);
}

void GradeSheet::setObservation(int student, int subject, const QString& typed)
{
    m_cells.current(slot(student, subject)).observation = typed;
    touch(student, subject);
}

void GradeSheet::touch(int student, int subject)
{
    const std::size_t i = slot(student, subject);
    m_cells.touch(i, !sameEntry(m_cells[i].current, m_cells[i].stored));
}

Json GradeSheet::items(const Json& classId, std::optional<long long> onlyStudent) const
{
    Json items = Json::array();
    const std::string period = m_period.toStdString();
    for (size_t p = 0; p < m_students.size(); ++p) {
        if (onlyStudent && m_students[p].key != *onlyStudent)
            continue;
        for (size_t s = 0; s < m_subjects.size(); ++s) {
            const EditedSlots<Entry>::Slot& cell = m_cells[slot(static_cast<int>(p), static_cast<int>(s))];
            // Typed, then taken back (erased, a paste undone) over a cell
            // that had no row: there is nothing to send.
            if (!cell.changed && !cell.stored.grade && !cell.stored.observation)
                continue;
            const Entry& current = cell.current;
            const bool observed = current.observation && !current.observation->isEmpty();
            if (!current.grade && !observed)
                continue;
            items.push_back(Json{{"student_id", m_students[p].id},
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
    std::unordered_map<long long, int> studentIndex;
    std::unordered_map<long long, int> subjectIndex;
    for (size_t i = 0; i < m_students.size(); ++i)
        studentIndex.emplace(m_students[i].key, static_cast<int>(i));
    for (size_t i = 0; i < m_subjects.size(); ++i)
        subjectIndex.emplace(m_subjects[i].key, static_cast<int>(i));
    const size_t previousSubjects = previous.m_subjects.size();
    m_cells.carryAfter(
        previous.m_cells, mark,
        [&](size_t old) -> std::optional<size_t> {
            const auto row = studentIndex.find(previous.m_students[old / previousSubjects].key);
            const auto column = subjectIndex.find(previous.m_subjects[old % previousSubjects].key);
            if (row == studentIndex.end() || column == subjectIndex.end())
                return std::nullopt;
            return slot(row->second, column->second);
        },
        [](const Entry& typed, EditedSlots<Entry>::Slot& target) {
            if (typed.grade)
                target.current.grade = typed.grade;
            if (typed.observation)
                target.current.observation = typed.observation;
            return !sameEntry(target.current, target.stored);
        });
}

}  // namespace kerovane::ui

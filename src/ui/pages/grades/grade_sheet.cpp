/*
 * Holds the grades of one class for one period as layers of student by subject cells: one layer
 * for the term grades and one for each assessment. Each cell keeps the stored entry beside the
 * current one, so an edit can be recognised and also taken back. build fills the layers from the
 * window state, setView picks the layer that the setters write to, and every setter ends in touch,
 * which decides whether the cell counts as changed. checkSave looks over the edits, and items and
 * markItems turn them into what is sent. carryEditsAfter moves edits from an earlier sheet into a
 * freshly built one.
 */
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
    // Text that writes no number is compared as typed, letter for letter.
    const std::optional<std::string> number = typedNumberText(text.toStdString());
    return number ? QString::fromStdString(*number) : text;
}

// The grade as sent: a stored value as it is; typed text as the number it
// writes (a decimal comma read as a point), or as typed when it writes none.
Json sentGrade(const std::optional<Json>& grade)
{
    // A missing grade is sent as empty text, while markValue gives null for a missing mark.
    if (!grade)
        return "";
    if (!grade->is_string())
        return *grade;
    const std::string& typed = grade->get_ref<const std::string&>();
    return typedNumberText(typed).value_or(typed);
}

// A mark as the file takes it and as the term grade is computed from: a
// number, text as typed, or null for no mark.
Json markValue(const std::optional<Json>& mark)
{
    if (!mark || mark->is_null())
        return nullptr;
    if (!mark->is_string())
        return *mark;
    const std::string& typed = mark->get_ref<const std::string&>();
    const std::optional<std::string> number = typedNumberText(typed);
    // Text that is no number is kept, so it still counts as a mark in isComputed.
    if (!number)
        return typed;
    // An empty result differs from none: the text was blank, so the mark was erased. "12,5"
    // instead goes on to become the number 12.5.
    if (number->empty())
        return nullptr;
    const Json text = *number;
    return numberJson(toNumber(&text, 0.0));
}

// A missing grade equals an empty one, and likewise for observations. Typing in a blank cell and
// erasing it again therefore leaves no change.
bool sameEntry(const GradeSheet::Entry& a, const GradeSheet::Entry& b)
{
    return comparable(a.grade ? gradeText(*a.grade) : QString()) ==
               comparable(b.grade ? gradeText(*b.grade) : QString()) &&
           a.observation.value_or(QString()) == b.observation.value_or(QString());
}

// Maps each key to its position in the rows. If a key came twice, emplace would keep the first
// position.
std::unordered_map<long long, int> indexOfKeys(const auto& rows)
{
    std::unordered_map<long long, int> index;
    for (size_t i = 0; i < rows.size(); ++i)
        index.emplace(rows[i].key, static_cast<int>(i));
    return index;
}

}  // namespace

// Null and anything else that is neither text nor a number shows as an empty cell.
QString gradeText(const Json& grade)
{
    if (grade.is_string())
        return QString::fromStdString(grade.get<std::string>());
    if (grade.is_number())
        return QString::fromStdString(shortestNumberText(grade.get<double>()));
    return {};
}

// Reloads the sheet from the state and drops all edits, as the cells are reset. To keep them, call
// carryEditsAfter on the new sheet with the old one.
void GradeSheet::build(const actions::WindowState& state, const QString& classId, const QString& period)
{
    // The viewed assessment is remembered by id and must be read before m_assessments is replaced,
    // since m_view is an index into the old list.
    const std::optional<std::int64_t> viewed =
        m_view == kTermGrades ? std::nullopt : std::optional(m_assessments[static_cast<size_t>(m_view)].id);
    m_students = studentsOfClass(state, classId);
    m_subjects = subjectsOfClass(state, classId);
    m_assessments = assessmentsOf(state);
    // Falls back to the term grades when the viewed assessment is gone. When they were the view
    // already, the id is empty and matches no assessment.
    m_view = kTermGrades;
    for (size_t a = 0; a < m_assessments.size(); ++a) {
        if (m_assessments[a].id == viewed)
            m_view = static_cast<int>(a);
    }
    m_period = period;
    m_gradeMax = toNumber(member(state.settings, "grade_max"), 20.0);
    // One layer more than there are assessments, for the term grades.
    m_cells.reset(layerSize() * (m_assessments.size() + 1));
    if (isEmpty())
        return;

    const std::unordered_map<long long, int> studentIndex = indexOfKeys(m_students);
    const std::unordered_map<long long, int> subjectIndex = indexOfKeys(m_subjects);
    // A class id that is no number leaves the students, subjects and blank cells in place, with no
    // grade loaded.
    const std::optional<long long> chosenClass = idNumber(Json(classId.toStdString()));
    if (!chosenClass)
        return;
    for (const std::uint32_t i : state.gradesOf(*chosenClass, period.toStdString())) {
        const actions::GradeRow& row = state.grades[i];
        const auto p = studentIndex.find(row.student_id);
        const auto s = subjectIndex.find(row.subject_id);
        // Grades of a student or subject that the class no longer lists have no cell and are left
        // out.
        if (p == studentIndex.end() || s == subjectIndex.end())
            continue;
        // A null grade is stored as empty text, not as a missing one. That keeps a cell with a row
        // in the state apart from a cell without any, which items relies on.
        m_cells.store(slot(kTermGrades, p->second, s->second),
                      Entry{row.grade.is_null() ? Json("") : row.grade, qText(row.observation)});
    }
    // Finds the view index of an assessment from its id, so a mark lands in its layer whatever the
    // order of the marks.
    std::unordered_map<std::int64_t, int> layerOf;
    for (size_t a = 0; a < m_assessments.size(); ++a)
        layerOf.emplace(m_assessments[a].id, static_cast<int>(a));
    for (const Mark& mark : marksOf(state, *chosenClass, period.toStdString())) {
        const auto p = studentIndex.find(mark.studentId);
        const auto s = subjectIndex.find(mark.subjectId);
        const auto a = layerOf.find(mark.assessmentId);
        if (p == studentIndex.end() || s == subjectIndex.end() || a == layerOf.end())
            continue;
        m_cells.store(slot(a->second, p->second, s->second),
                      Entry{mark.mark.is_null() ? Json("") : mark.mark, mark.observation});
    }
}

void GradeSheet::setView(int view)
{
    // Any index outside the assessments, negative ones included, selects the term grades.
    m_view = view >= 0 && static_cast<size_t>(view) < m_assessments.size() ? view : kTermGrades;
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

// Gives the message for a typed grade, or empty text when there is nothing to say. With a maximum
// of 20, "" and "20" pass, "21" gets a warning, and "-1" and "abc" are problems. The limits match
// those of checkSave, so a change to one belongs in the other.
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

// A term grade counts as computed as soon as one assessment has a mark for that student and
// subject. Current entries are read, so a mark just typed counts before it is saved, and an erased
// one stops counting.
bool GradeSheet::isComputed(int student, int subject) const
{
    for (size_t a = 0; a < m_assessments.size(); ++a) {
        if (!markValue(m_cells[slot(static_cast<int>(a), student, subject)].current.grade).is_null())
            return true;
    }
    return false;
}

QString GradeSheet::computedGradeText(int student, int subject) const
{
    std::vector<std::pair<Json, double>> marks;
    for (size_t a = 0; a < m_assessments.size(); ++a) {
        // Unmarked assessments are skipped along with their weight, so they do not count as zero.
        Json mark = markValue(m_cells[slot(static_cast<int>(a), student, subject)].current.grade);
        if (!mark.is_null())
            marks.emplace_back(std::move(mark), m_assessments[a].weight);
    }
    const std::optional<double> grade = weightedTermGrade(marks);
    return grade ? QString::fromStdString(shortestNumberText(*grade)) : QString();
}

// Goes through every layer, not just the one in view, because a save sends them all. Refused
// entries are listed with their place and text; grades above the maximum are merely counted.
GradeSheet::SaveCheck GradeSheet::checkSave(std::optional<long long> onlyStudent) const
{
    SaveCheck check;
    for (int view = kTermGrades; view < static_cast<int>(m_assessments.size()); ++view) {
        for (size_t p = 0; p < m_students.size(); ++p) {
            if (onlyStudent && m_students[p].key != *onlyStudent)
                continue;
            for (size_t s = 0; s < m_subjects.size(); ++s) {
                const int student = static_cast<int>(p);
                const int subject = static_cast<int>(s);
                const EditedSlots<Entry>::Slot& cell = m_cells[slot(view, student, subject)];
                // Setters store grades as text, so a changed cell holding a number was not typed
                // over and needs no check of its grade.
                if (!cell.changed || !cell.current.grade || !cell.current.grade->is_string())
                    continue;
                // A term grade typed before marks made it computed is not sent.
                if (view == kTermGrades && isComputed(student, subject))
                    continue;
                const QString typed = QString::fromStdString(cell.current.grade->get<std::string>());
                const std::optional<std::string> number = typedNumberText(typed.toStdString());
                // An erased grade is valid.
                if (number && number->empty())
                    continue;
                const Json value = number ? Json(*number) : Json();
                // Text that is no number becomes -1, so one test below refuses both "abc" and
                // "-3". With a maximum of 20, "25" is counted as above it.
                const double grade = number ? toNumber(&value, -1.0) : -1.0;
                if (grade < 0)
                    check.refused.push_back({view, student, subject, typed});
                else if (grade > m_gradeMax)
                    ++check.aboveMaximum;
            }
        }
    }
    return check;
}

// Writes to the layer in view. touch has to come after the write, because it compares the new
// entry with the stored one.
void GradeSheet::setGrade(int student, int subject, const QString& typed)
{
    m_cells.current(slot(m_view, student, subject)).grade = Json(typed.toStdString());
    touch(student, subject);
}

void GradeSheet::setObservation(int student, int subject, const QString& typed)
{
    m_cells.current(slot(m_view, student, subject)).observation = typed;
    touch(student, subject);
}

void GradeSheet::touch(int student, int subject)
{
    const std::size_t i = slot(m_view, student, subject);
    // The flag is worked out afresh each time, so typing the stored value again clears it: "12,5"
    // over a stored 12.5 is no change.
    m_cells.touch(i, !sameEntry(m_cells[i].current, m_cells[i].stored));
}

// Lists the term grades to send. Unlike markItems, it also includes unchanged cells that have a
// stored row, and it leaves out computed ones.
Json GradeSheet::items(const Json& classId, std::optional<long long> onlyStudent) const
{
    Json items = Json::array();
    const std::string period = m_period.toStdString();
    for (size_t p = 0; p < m_students.size(); ++p) {
        if (onlyStudent && m_students[p].key != *onlyStudent)
            continue;
        for (size_t s = 0; s < m_subjects.size(); ++s) {
            const int student = static_cast<int>(p);
            const int subject = static_cast<int>(s);
            const EditedSlots<Entry>::Slot& cell = m_cells[slot(kTermGrades, student, subject)];
            // Typed, then taken back (erased, a paste undone) over a cell
            // that had no row: there is nothing to send.
            if (!cell.changed && !cell.stored.grade && !cell.stored.observation)
                continue;
            // The file computes that grade from the marks: a grade sent
            // here would stand in for it.
            if (isComputed(student, subject))
                continue;
            const Entry& current = cell.current;
            const bool observed = current.observation && !current.observation->isEmpty();
            // An observation is enough to send a cell; its grade then goes as empty text. An
            // erased grade is empty text too, not a missing one, so it is still sent.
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

Json GradeSheet::markItems(const Json& classId, std::optional<long long> onlyStudent) const
{
    Json items = Json::array();
    const std::string period = m_period.toStdString();
    for (size_t a = 0; a < m_assessments.size(); ++a) {
        for (size_t p = 0; p < m_students.size(); ++p) {
            if (onlyStudent && m_students[p].key != *onlyStudent)
                continue;
            for (size_t s = 0; s < m_subjects.size(); ++s) {
                const EditedSlots<Entry>::Slot& cell =
                    m_cells[slot(static_cast<int>(a), static_cast<int>(p), static_cast<int>(s))];
                // Only edits are sent for marks. An erased mark goes as null, which is how its
                // removal is reported.
                if (!cell.changed)
                    continue;
                items.push_back(Json{{"student_id", m_students[p].id},
                                     {"class_id", classId},
                                     {"subject_id", m_subjects[s].id},
                                     {"period", period},
                                     {"assessment_id", m_assessments[a].id},
                                     {"mark", markValue(cell.current.grade)},
                                     {"observation", cell.current.observation.value_or(QString()).toStdString()}});
            }
        }
    }
    return items;
}

// Brings edits from an earlier sheet into this one, which must already be built. Students,
// subjects and assessments are matched by key or id, since their positions may differ between the
// two.
void GradeSheet::carryEditsAfter(const GradeSheet& previous, std::uint64_t mark)
{
    const std::unordered_map<long long, int> studentIndex = indexOfKeys(m_students);
    const std::unordered_map<long long, int> subjectIndex = indexOfKeys(m_subjects);
    std::unordered_map<std::int64_t, int> layerOf;
    for (size_t a = 0; a < m_assessments.size(); ++a)
        layerOf.emplace(m_assessments[a].id, static_cast<int>(a));
    const size_t previousSubjects = previous.m_subjects.size();
    const size_t previousLayer = previous.layerSize();
    m_cells.carryAfter(
        previous.m_cells, mark,
        [&](size_t old) -> std::optional<size_t> {
            // Splits an old slot number into its parts. With 3 students and 4 subjects a layer has
            // 12 slots, so slot 29 is layer 2 and position 5 within it: student 1, subject 1.
            const size_t layer = old / previousLayer;
            const size_t within = old % previousLayer;
            int view = kTermGrades;
            // Layer 0 holds the term grades, so layer n belongs to assessment n - 1. An edit whose
            // assessment, student or subject is gone has no target and is dropped.
            if (layer > 0) {
                const auto a = layerOf.find(previous.m_assessments[layer - 1].id);
                if (a == layerOf.end())
                    return std::nullopt;
                view = a->second;
            }
            const auto row = studentIndex.find(previous.m_students[within / previousSubjects].key);
            const auto column = subjectIndex.find(previous.m_subjects[within % previousSubjects].key);
            if (row == studentIndex.end() || column == subjectIndex.end())
                return std::nullopt;
            return slot(view, row->second, column->second);
        },
        [](const Entry& typed, EditedSlots<Entry>::Slot& target) {
            // Only the parts that the earlier entry holds replace those here, so an absent grade
            // or observation does not wipe a loaded one.
            if (typed.grade)
                target.current.grade = typed.grade;
            if (typed.observation)
                target.current.observation = typed.observation;
            // Compared with the newly stored entry: an edit that has been saved meanwhile equals
            // it and no longer counts as a change.
            return !sameEntry(target.current, target.stored);
        });
}

}  // namespace kerovane::ui

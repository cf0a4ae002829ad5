/*
 * Keeps, for the pupils of one class and period, the stored texts beside the texts as currently
 * typed. build loads both from the window state, setText changes the typed side and recomputes
 * whether the row differs, and items turns the typed side into the save payload. m_students and
 * m_rows run in parallel: one index means the same pupil in both. After a reload, a freshly built
 * sheet can take over edits from the previous one, matched by pupil key because positions may have
 * shifted.
 */
#include "ui/pages/conduct/conduct_sheet.h"

#include <unordered_map>

#include "common/values.h"
#include "ui/frame/state_fields.h"

namespace kerovane::ui {

namespace {

bool isCount(ConductSheet::Field field)
{
    return field == ConductSheet::Absences || field == ConductSheet::Delays;
}

// A count as the input shows it.
QString shownCount(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("0") : text;
}

// A count as sent: the number it writes (a decimal comma read as a point),
// the text as typed when it writes none, 0 when empty.
Json sentCount(const QString& text)
{
    // Three outcomes are told apart: no value means the text is not a number, an empty string
    // means blank, and anything else is the number's text.
    const std::optional<std::string> number = typedNumberText(text.toStdString());
    if (number && number->empty())
        return 0;
    if (number) {
        const Json value = *number;
        return numberJson(toNumber(&value, 0.0));
    }
    // Text that is no number goes out unchanged, so it still differs from the stored count and the
    // row is seen as edited.
    return text.toStdString();
}

// Whether the store can keep a count as typed: blank (0), or a whole number
// from 0 to the most a year can hold.
bool isStorableCount(const QString& text)
{
    const std::optional<std::string> number = typedNumberText(text.toStdString());
    if (!number)
        return false;
    if (number->empty())
        return true;
    // Digits alone are let through, which rules out signs and decimals. The six-character limit
    // keeps stoll within range, so it cannot throw: 500 is accepted, 501 fails the comparison
    // below, and 1000000 already fails here on its length.
    if (number->find_first_not_of("0123456789") != std::string::npos || number->size() > 6)
        return false;
    return std::stoll(*number) <= ConductSheet::kMaxCount;
}

}  // namespace

void ConductSheet::build(const actions::WindowState& state, const QString& classId, const QString& period)
{
    m_students = studentsOfClass(state, classId);
    m_period = period;
    // The rows must be sized to the pupils before records are stored by position below.
    m_rows.reset(m_students.size());
    std::unordered_map<long long, int> index;
    for (size_t i = 0; i < m_students.size(); ++i)
        index.emplace(m_students[i].key, static_cast<int>(i));
    const std::optional<long long> chosenClass = idNumber(Json(classId.toStdString()));
    // studentsOfClass applies the same id test, so the pupil list is empty too and the sheet ends
    // up with no rows.
    if (!chosenClass)
        return;
    for (const std::uint32_t i : state.termRecordsOf(*chosenClass, period.toStdString())) {
        const actions::TermRecordRow& record = state.termRecords[i];
        const auto found = index.find(record.student_id);
        // A record of a pupil who is not in this class's list has no row to go to. Conversely, a
        // pupil without a record keeps the row as the reset left it.
        if (found == index.end())
            continue;
        Texts texts;
        texts[Conduct] = qText(record.conduct);
        texts[Absences] = valueText(record.absences);
        texts[Delays] = valueText(record.delays);
        texts[Appreciation] = qText(record.general_appreciation);
        m_rows.store(static_cast<size_t>(found->second), std::move(texts));
    }
}

QString ConductSheet::text(int student, Field field) const
{
    // The row is not range-checked here; ConductModel checks it before calling.
    const QString& value = m_rows[static_cast<size_t>(student)].current[field];
    return isCount(field) ? shownCount(value) : value;
}

QString ConductSheet::countProblem(const QString& text)
{
    if (isStorableCount(text))
        return {};
    return QStringLiteral("« %1 » n’est pas un nombre entier de 0 à %2 : il ne sera pas enregistré.")
        .arg(text)
        .arg(kMaxCount);
}

std::vector<ConductSheet::Refusal> ConductSheet::refusedCounts() const
{
    std::vector<Refusal> refused;
    for (size_t p = 0; p < m_rows.size(); ++p) {
        const EditedSlots<Texts>::Slot& row = m_rows[p];
        if (!row.changed)
            continue;
        for (const Field field : {Absences, Delays}) {
            const QString& typed = row.current[field];
            // A count equal to its stored text is passed over even in a changed row. If 600 was
            // stored and just the conduct is edited, the 600 does not block the save; typing 700
            // over it does.
            if (typed != row.stored[field] && !isStorableCount(typed))
                refused.push_back({static_cast<int>(p), field, typed});
        }
    }
    return refused;
}

void ConductSheet::setText(int student, Field field, const QString& typed)
{
    const auto i = static_cast<size_t>(student);
    m_rows.current(i)[field] = typed;
    // The whole row is compared again after the write, so typing the stored text back makes the
    // row unchanged unless another field still differs.
    m_rows.touch(i, differ(m_rows[i].current, m_rows[i].stored));
}

bool ConductSheet::differ(const Texts& current, const Texts& stored)
{
    for (int f = 0; f < kFields; ++f) {
        // Counts are compared by the value they would send, so a blank stored count and a typed 0
        // are the same. Conduct and appreciation are compared letter for letter.
        const bool same =
            isCount(static_cast<Field>(f)) ? sentCount(current[f]) == sentCount(stored[f]) : current[f] == stored[f];
        if (!same)
            return true;
    }
    return false;
}

Json ConductSheet::items(const Json& classId) const
{
    Json items = Json::array();
    const std::string period = m_period.toStdString();
    // Unchanged pupils are sent too, with their current texts.
    for (size_t p = 0; p < m_students.size(); ++p) {
        const Texts& row = m_rows[p].current;
        items.push_back(Json{{"student_id", m_students[p].id},
                             {"class_id", classId},
                             {"period", period},
                             {"conduct", row[Conduct].toStdString()},
                             {"absences", sentCount(row[Absences])},
                             {"delays", sentCount(row[Delays])},
                             {"general_appreciation", row[Appreciation].toStdString()}});
    }
    return items;
}

void ConductSheet::carryEditsAfter(const ConductSheet& previous, std::uint64_t mark)
{
    std::unordered_map<long long, size_t> index;
    for (size_t i = 0; i < m_students.size(); ++i)
        index.emplace(m_students[i].key, i);
    m_rows.carryAfter(
        previous.m_rows, mark,
        [&](size_t old) -> std::optional<size_t> {
            // Old positions are translated through the pupil's key. A pupil who has left the class
            // yields no position, so those edits have nowhere to go.
            const auto found = index.find(previous.m_students[old].key);
            return found == index.end() ? std::nullopt : std::optional<size_t>(found->second);
        },
        [](const Texts& typed, EditedSlots<Texts>::Slot& target) {
            // All four texts of the row are taken over, including fields the user did not touch.
            // The comparison is with the newly loaded stored texts, so an edit that now equals
            // what is stored no longer counts as a change.
            target.current = typed;
            return differ(target.current, target.stored);
        });
}

}  // namespace kerovane::ui

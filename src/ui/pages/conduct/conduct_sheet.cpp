#include "ui/pages/conduct/term_sheet.h"

#include <unordered_map>

#include "common/values.h"
#include "ui/frame/app_state.h"

namespace kerovane::ui {

namespace {

bool isCount(TermSheet::Field field)
{
    return field == TermSheet::Absences || field == TermSheet::Delays;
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
    const std::optional<std::string> number = typedNumberText(text.toStdString());
    if (number && number->empty())
        return 0;
    if (number) {
        const Json value = *number;
        return numberJson(toNumber(&value, 0.0));
    }
    return text.toStdString();
}

// What the store keeps of a count: its leading whole number, 0 when it has
// none or is negative.
long long storedCount(const QString& text)
{
    const Json sent = sentCount(text);
    const std::optional<long long> whole = leadingInteger(&sent);
    return whole && *whole > 0 ? *whole : 0;
}

}  // namespace

void TermSheet::build(const actions::WindowState& state, const QString& classId, const QString& period)
{
    m_pupils = pupilsOfClass(state, classId);
    m_period = period;
    m_rows.assign(m_pupils.size(), Row());
    m_changed = 0;
    std::unordered_map<long long, int> index;
    for (size_t i = 0; i < m_pupils.size(); ++i)
        index.emplace(m_pupils[i].key, static_cast<int>(i));
    const std::optional<long long> chosenClass = idNumber(Json(classId.toStdString()));
    if (!chosenClass)
        return;
    for (const std::uint32_t i : state.termRecordsOf(*chosenClass, period.toStdString())) {
        const actions::TermRecordRow& record = state.termRecords[i];
        const auto found = index.find(record.student_id);
        if (found == index.end())
            continue;
        Row& row = m_rows[static_cast<size_t>(found->second)];
        row.stored[Conduct] = qText(record.conduct);
        row.stored[Absences] = valueText(record.absences);
        row.stored[Delays] = valueText(record.delays);
        row.stored[Appreciation] = qText(record.general_appreciation);
        for (int f = 0; f < kFields; ++f)
            row.current[f] = row.stored[f];
    }
}

QString TermSheet::text(int pupil, Field field) const
{
    const QString& value = m_rows[static_cast<size_t>(pupil)].current[field];
    return isCount(field) ? shownCount(value) : value;
}

QString TermSheet::countProblem(const QString& text)
{
    const std::optional<std::string> number = typedNumberText(text.toStdString());
    const long long stored = storedCount(text);
    if (number && (number->empty() || *number == std::to_string(stored)))
        return {};
    return QStringLiteral("« %1 » n’est pas un nombre entier à partir de 0 : %2 sera enregistré.")
        .arg(text)
        .arg(stored);
}

void TermSheet::setText(int pupil, Field field, const QString& typed)
{
    Row& row = m_rows[static_cast<size_t>(pupil)];
    row.current[field] = typed;
    row.edited = ++m_serial;
    refresh(row);
}

void TermSheet::refresh(Row& row)
{
    bool changed = false;
    for (int f = 0; f < kFields; ++f) {
        const auto field = static_cast<Field>(f);
        if (isCount(field))
            changed = changed || sentCount(row.current[f]) != sentCount(row.stored[f]);
        else
            changed = changed || row.current[f] != row.stored[f];
    }
    m_changed += int(changed) - int(row.changed);
    row.changed = changed;
}

Json TermSheet::items(const Json& classId) const
{
    Json items = Json::array();
    const std::string period = m_period.toStdString();
    for (size_t p = 0; p < m_pupils.size(); ++p) {
        const Row& row = m_rows[p];
        items.push_back(Json{{"student_id", m_pupils[p].id},
                             {"class_id", classId},
                             {"period", period},
                             {"conduct", row.current[Conduct].toStdString()},
                             {"absences", sentCount(row.current[Absences])},
                             {"delays", sentCount(row.current[Delays])},
                             {"general_appreciation", row.current[Appreciation].toStdString()}});
    }
    return items;
}

void TermSheet::carryEditsAfter(const TermSheet& previous, std::uint64_t mark)
{
    m_serial = std::max(m_serial, previous.m_serial);
    std::unordered_map<long long, int> index;
    for (size_t i = 0; i < m_pupils.size(); ++i)
        index.emplace(m_pupils[i].key, static_cast<int>(i));
    for (size_t p = 0; p < previous.m_pupils.size(); ++p) {
        const Row& old = previous.m_rows[p];
        const auto found = index.find(previous.m_pupils[p].key);
        if (old.edited <= mark || found == index.end())
            continue;
        Row& row = m_rows[static_cast<size_t>(found->second)];
        for (int f = 0; f < kFields; ++f)
            row.current[f] = old.current[f];
        row.edited = old.edited;
        refresh(row);
    }
}

}  // namespace kerovane::ui

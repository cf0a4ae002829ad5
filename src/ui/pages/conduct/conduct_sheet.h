#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

#include "common/json.h"
#include "ui/pages/entry/class_roster.h"
#include "ui/pages/entry/edited_slots.h"

namespace kerovane::ui {

// The conduct, absences, lateness and general appreciation of each pupil of
// one class for one period, built from the window state, with what was typed
// over them.
class ConductSheet {
public:
    enum Field { Conduct, Absences, Delays, Appreciation };
    static constexpr int kFields = 4;

    void build(const actions::WindowState& state, const QString& classId, const QString& period);

    const std::vector<RosterStudent>& students() const { return m_students; }
    const QString& period() const { return m_period; }

    // What the input shows: a count that is empty or 0 shows 0.
    QString text(int student, Field field) const;
    // The most absences or late arrivals a pupil can have in a year.
    static constexpr long long kMaxCount = 500;

    // Why a count is shown in red (it is not a whole number from 0 to
    // kMaxCount: the save refuses it), or empty text.
    static QString countProblem(const QString& text);

    // The typed counts a save must refuse (not a whole number from 0 to
    // kMaxCount), pupil by pupil. Only what was typed is judged.
    struct Refusal {
        int student;
        Field field;
        QString text;
    };
    std::vector<Refusal> refusedCounts() const;
    void setText(int student, Field field, const QString& typed);

    int changedStudents() const { return m_rows.changedCount(); }

    // One term-record item per pupil, in order.
    Json items(const Json& classId) const;

    std::uint64_t editMark() const { return m_rows.editMark(); }
    void carryEditsAfter(const ConductSheet& previous, std::uint64_t mark);

private:
    using Texts = std::array<QString, kFields>;
    static bool differ(const Texts& current, const Texts& stored);

    std::vector<RosterStudent> m_students;
    EditedSlots<Texts> m_rows;
    QString m_period;
};

}  // namespace kerovane::ui

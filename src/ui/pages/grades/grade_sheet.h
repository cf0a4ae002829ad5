#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "common/json.h"
#include "ui/pages/entry/class_roster.h"

namespace kerovane::ui {

// The grades of one class and term: one cell per pupil and subject, built
// from the Snapshot, with what was typed over it. A cell's entry has a grade
// (a stored number, or text as typed, empty text meaning no grade) and an
// observation, each of them present or not: a stored row gives both, typing
// gives the member typed. Hidden rows and columns are no concern of the
// sheet: it always holds the whole class.
class GradeSheet {
public:
    struct Entry {
        std::optional<Json> grade;
        std::optional<QString> observation;
    };

    // Rebuilds the sheet from the Snapshot, dropping every edit.
    void build(const actions::WindowState& state, const QString& classId, const QString& term);

    const std::vector<RosterPupil>& pupils() const { return m_pupils; }
    const std::vector<RosterSubject>& subjects() const { return m_subjects; }
    const QString& term() const { return m_term; }
    double gradeMax() const { return m_gradeMax; }
    // The class has no pupil or no subject: there is no grid to show.
    bool isEmpty() const { return m_pupils.empty() || m_subjects.empty(); }

    const Entry& entry(int pupil, int subject) const { return cell(pupil, subject).current; }
    QString gradeText(int pupil, int subject) const;
    QString observation(int pupil, int subject) const;
    // Why the grade is shown in red (not a number, or outside 0 to the
    // settings' maximum), or empty text. It is sent as typed all the same.
    QString gradeProblem(const QString& text) const;

    void setGrade(int pupil, int subject, const QString& typed);
    void setObservation(int pupil, int subject, const QString& typed);

    // Cells whose grade or observation differs from what was stored.
    int changedCells() const { return m_changed; }
    bool isChanged(int pupil, int subject) const { return cell(pupil, subject).changed; }

    // The grade items of the save: for each pupil in scope (every pupil, or
    // only the one of that id) and each subject, in order, the cells that
    // have a grade member or a non-empty observation.
    Json items(const Json& classId, std::optional<long long> onlyPupil = std::nullopt) const;

    // Each edit is numbered: what was typed after the number a save took
    // can be carried over the Snapshot that follows the save.
    std::uint64_t editMark() const { return m_serial; }
    void carryEditsAfter(const GradeSheet& previous, std::uint64_t mark);

private:
    struct Cell {
        Entry stored;
        Entry current;
        bool changed = false;
        std::uint64_t edited = 0;
    };
    const Cell& cell(int pupil, int subject) const
    {
        return m_cells[static_cast<size_t>(pupil) * m_subjects.size() + static_cast<size_t>(subject)];
    }
    Cell& cell(int pupil, int subject)
    {
        return m_cells[static_cast<size_t>(pupil) * m_subjects.size() + static_cast<size_t>(subject)];
    }
    void touch(Cell& cell);

    std::vector<RosterPupil> m_pupils;
    std::vector<RosterSubject> m_subjects;
    std::vector<Cell> m_cells;
    QString m_term;
    double m_gradeMax = 20;
    int m_changed = 0;
    std::uint64_t m_serial = 0;
};

// A grade as the input shows it: a number in its shortest form, text as it is.
QString gradeText(const Json& grade);

}  // namespace kerovane::ui

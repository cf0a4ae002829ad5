#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/json.h"
#include "ui/pages/entry/class_roster.h"
#include "ui/pages/entry/edited_slots.h"

namespace kerovane::ui {

// The grades of one class and term: one cell per pupil and subject, built
// from the window state, with what was typed over it. A cell's entry has a grade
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

    // Rebuilds the sheet from the window state, dropping every edit.
    void build(const actions::WindowState& state, const QString& classId, const QString& period);

    const std::vector<RosterStudent>& students() const { return m_students; }
    const std::vector<RosterSubject>& subjects() const { return m_subjects; }
    const QString& period() const { return m_period; }
    double gradeMax() const { return m_gradeMax; }
    // The class has no pupil or no subject: there is no grid to show.
    bool isEmpty() const { return m_students.empty() || m_subjects.empty(); }

    const Entry& entry(int student, int subject) const { return m_cells[slot(student, subject)].current; }
    QString gradeText(int student, int subject) const;
    QString observation(int student, int subject) const;
    // Why the grade is shown in red (not a number or below 0: the save
    // refuses it; above the settings' maximum: the save asks first), or
    // empty text.
    QString gradeProblem(const QString& text) const;

    // What a save must settle before it sends the cells of its scope (every
    // pupil, or only the one of that id): the typed grades that cannot be
    // stored as typed (not a number, or below 0), in pupil then subject
    // order, and how many typed grades exceed the maximum. Only what was
    // typed is judged: a stored grade is sent back as it is.
    struct Refusal {
        int student;
        int subject;
        QString text;
    };
    struct SaveCheck {
        std::vector<Refusal> refused;
        int aboveMaximum = 0;
    };
    SaveCheck checkSave(std::optional<long long> onlyStudent = std::nullopt) const;

    void setGrade(int student, int subject, const QString& typed);
    void setObservation(int student, int subject, const QString& typed);

    // Cells whose grade or observation differs from what was stored.
    int changedCells() const { return m_cells.changedCount(); }
    bool isChanged(int student, int subject) const { return m_cells[slot(student, subject)].changed; }

    // The grade items of the save: for each pupil in scope (every pupil, or
    // only the one of that id) and each subject, in order, the cells that
    // have a grade member or a non-empty observation.
    Json items(const Json& classId, std::optional<long long> onlyStudent = std::nullopt) const;

    // Each edit is numbered: what was typed after the number a save took
    // can be carried over the state that follows the save.
    std::uint64_t editMark() const { return m_cells.editMark(); }
    void carryEditsAfter(const GradeSheet& previous, std::uint64_t mark);

private:
    std::size_t slot(int student, int subject) const
    {
        return static_cast<std::size_t>(student) * m_subjects.size() + static_cast<std::size_t>(subject);
    }
    void touch(int student, int subject);

    std::vector<RosterStudent> m_students;
    std::vector<RosterSubject> m_subjects;
    EditedSlots<Entry> m_cells;
    QString m_period;
    double m_gradeMax = 20;
};

// A grade as the input shows it: a number in its shortest form, text as it is.
QString gradeText(const Json& grade);

}  // namespace kerovane::ui

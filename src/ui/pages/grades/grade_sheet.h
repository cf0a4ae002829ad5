#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/json.h"
#include "ui/frame/assessment_fields.h"
#include "ui/pages/entry/class_roster.h"
#include "ui/pages/entry/edited_slots.h"

namespace kerovane::ui {

// The grades of one class and term: one cell per pupil and subject, built
// from the window state, with what was typed over it. A cell's entry has a grade
// (a stored number, or text as typed, empty text meaning no grade) and an
// observation, each of them present or not: a stored row gives both, typing
// gives the member typed. Hidden rows and columns are no concern of the
// sheet: it always holds the whole class.
//
// When the year has assessments (DS 1, DS 2, Examen) the sheet holds one
// layer of cells per assessment beside the term grades: a mark and its
// observation per pupil and subject. The view chooses the layer that the
// cell accessors and setters read and write. A pupil with a mark in a
// subject has a computed term grade there: that cell is never typed nor sent.
class GradeSheet {
public:
    struct Entry {
        std::optional<Json> grade;
        std::optional<QString> observation;
    };
    // The term grades' layer; an assessment's is its index in assessments().
    static constexpr int kTermGrades = -1;

    // Rebuilds the sheet from the window state, dropping every edit. The
    // assessment in view stays in view while the year still has it.
    void build(const actions::WindowState& state, const QString& classId, const QString& period);

    const std::vector<RosterStudent>& students() const { return m_students; }
    const std::vector<RosterSubject>& subjects() const { return m_subjects; }
    const std::vector<Assessment>& assessments() const { return m_assessments; }
    const QString& period() const { return m_period; }
    double gradeMax() const { return m_gradeMax; }
    // The class has no pupil or no subject: there is no grid to show.
    bool isEmpty() const { return m_students.empty() || m_subjects.empty(); }

    int view() const { return m_view; }
    // An index out of the assessments views the term grades.
    void setView(int view);

    const Entry& entry(int student, int subject) const { return m_cells[slot(m_view, student, subject)].current; }
    QString gradeText(int student, int subject) const;
    QString observation(int student, int subject) const;
    // Why the grade is shown in red (not a number or below 0: the save
    // refuses it; above the settings' maximum: the save asks first), or
    // empty text.
    QString gradeProblem(const QString& text) const;

    // The pupil has a mark in the subject, as typed now: the term grade is
    // computed from the marks.
    bool isComputed(int student, int subject) const;
    // That computed grade as the file will write it once saved, or empty
    // text while no mark is a number.
    QString computedGradeText(int student, int subject) const;

    // What a save must settle before it sends the cells of its scope (every
    // pupil, or only the one of that id): the typed grades and marks that
    // cannot be stored as typed (not a number, or below 0), term grades first
    // then each assessment's, in pupil then subject order, and how many
    // typed values exceed the maximum. Only what was typed is judged: a
    // stored value is sent back as it is.
    struct Refusal {
        int view;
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

    // Cells whose grade or observation differs from what was stored, in
    // every layer.
    int changedCells() const { return m_cells.changedCount(); }
    bool isChanged(int student, int subject) const { return m_cells[slot(m_view, student, subject)].changed; }

    // The grade items of the save: for each pupil in scope (every pupil, or
    // only the one of that id) and each subject, in order, the cells that
    // have a grade member or a non-empty observation, those whose grade is
    // computed left out.
    Json items(const Json& classId, std::optional<long long> onlyStudent = std::nullopt) const;
    // The mark items of the save: the marks of the scope that differ from
    // what is stored, assessment by assessment; an emptied mark is sent as
    // null, which removes it.
    Json markItems(const Json& classId, std::optional<long long> onlyStudent = std::nullopt) const;

    // Each edit is numbered: what was typed after the number a save took
    // can be carried over the state that follows the save.
    std::uint64_t editMark() const { return m_cells.editMark(); }
    void carryEditsAfter(const GradeSheet& previous, std::uint64_t mark);

private:
    std::size_t layerSize() const { return m_students.size() * m_subjects.size(); }
    std::size_t slot(int view, int student, int subject) const
    {
        return static_cast<std::size_t>(view + 1) * layerSize() +
               static_cast<std::size_t>(student) * m_subjects.size() + static_cast<std::size_t>(subject);
    }
    void touch(int student, int subject);

    std::vector<RosterStudent> m_students;
    std::vector<RosterSubject> m_subjects;
    std::vector<Assessment> m_assessments;
    EditedSlots<Entry> m_cells;
    QString m_period;
    double m_gradeMax = 20;
    int m_view = kTermGrades;
};

// A grade as the input shows it: a number in its shortest form, text as it is.
QString gradeText(const Json& grade);

}  // namespace kerovane::ui

#pragma once

#include <cstdint>
#include <optional>

#include "ui/pages/entry/entry_page.h"
#include "ui/pages/grades/grade_sheet.h"

class QLabel;
class QPushButton;

namespace kerovane::ui {

class AssessmentsDialog;
class EntryGrid;
class GroupedGradeModel;
class Panel;
class StudentGradeModel;
class SelectField;
class TextField;
class TwoWaySwitch;

// Grade entry for a class and a term: the whole class at once ("Groupé":
// pupils by subjects, a grade and an observation per cell) or one pupil
// ("Individuel"), saved in one go. When the year has assessments the
// "Évaluation" select shows the term grades or one assessment's marks
// (Ctrl+Pg.Suiv and Ctrl+Pg.Préc go from one to the next); marks and
// grades typed in any of them are saved together.
class GradesPage : public EntryPage {
    Q_OBJECT
public:
    enum class Mode { Grouped, Individual };

    explicit GradesPage(PageHost& host, QWidget* parent = nullptr);

    void focusSearch() override;

    const GradeSheet& sheet() const { return m_sheet; }
    Mode mode() const { return m_mode; }
    std::optional<long long> chosenStudent() const { return m_student; }
    EntryGrid* groupedGrid() const { return m_grouped; }
    EntryGrid* studentGrid() const { return m_single; }
    GroupedGradeModel* groupedModel() const { return m_groupedModel; }
    StudentGradeModel* studentModel() const { return m_singleModel; }
    SelectField* assessmentSelect() const { return m_assessmentSelect; }
    QPushButton* assessmentsButton() const { return m_assessmentsButton; }
    // The assessments' dialog while it is open, else null.
    AssessmentsDialog* assessmentsDialog() const { return m_dialog; }

    // Shows the term grades (GradeSheet::kTermGrades) or an assessment's
    // marks, the input under the keyboard kept on its pupil and subject.
    void chooseView(int view);
    // The next (or previous) of "Note du trimestre" and the assessments, round.
    void stepView(int step);
    void openAssessments();

protected:
    void rebuild(const actions::WindowState& state, std::optional<std::uint64_t> carryAfter) override;
    int changedCount() const override { return m_sheet.changedCells(); }
    std::uint64_t editMark() const override { return m_sheet.editMark(); }
    SaveRequest saveRequest(const Json& classId) override;
    SaveObstacles obstaclesToSave() override;
    PasteTarget pasteTarget(const EntryGrid& grid) const override;
    void showPrimaryColor(const QColor& color) override;
    // Brings the pupil's grade (or an assessment's mark) in the subject
    // under the keyboard, showing the pupil (and clearing the search) when
    // needed.
    void showGradeCell(int view, int student, int subject);

private:
    // What the grids show: the search, the mode, the chosen pupil.
    void showGrids(bool sameSheet);
    void chooseMode(Mode mode);
    void showColumnWidths();
    // Sends a change of the assessments' list; what is typed outlives the
    // reload that follows.
    void changeAssessments(actions::ActionRequest request, const QString& success);
    void removeAssessment(std::int64_t id);

    TextField* m_search;
    TwoWaySwitch* m_modeSwitch;
    SelectField* m_assessmentSelect;
    QPushButton* m_assessmentsButton;
    AssessmentsDialog* m_dialog = nullptr;
    Panel* m_studentPanel;
    SelectField* m_studentSelect;
    QLabel* m_empty;
    EntryGrid* m_grouped;
    EntryGrid* m_single;
    GroupedGradeModel* m_groupedModel;
    StudentGradeModel* m_singleModel;

    GradeSheet m_sheet;
    QString m_searchText;
    Mode m_mode = Mode::Grouped;
    std::optional<long long> m_student;
    bool m_keepEdits = false;
};

}  // namespace kerovane::ui

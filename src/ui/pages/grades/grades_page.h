#pragma once

#include <cstdint>
#include <optional>

#include "ui/frame/page.h"
#include "ui/pages/grades/grade_sheet.h"

class QLabel;
class QPushButton;

namespace kerovane::ui {

class EntryGrid;
class GroupedGradeModel;
class Panel;
class PupilGradeModel;
class SelectField;
class TextField;
class TwoWaySwitch;

// Grade entry for a class and a term: the whole class at once ("Groupé":
// pupils by subjects, a grade and an observation per cell) or one pupil
// ("Individuel"), saved in one request.
class GradesPage : public Page {
    Q_OBJECT
public:
    enum class Mode { Grouped, Individual };

    explicit GradesPage(PageHost& host, QWidget* parent = nullptr);

    void showState(const actions::WindowState& state) override;
    int unsavedChanges() override;
    void saveForm() override { save(); }
    void cancelEdit() override;
    void focusSearch() override;

    void save();

    const GradeSheet& sheet() const { return m_sheet; }
    QString chosenClass() const { return m_classId; }
    QString chosenTerm() const { return m_term; }
    Mode mode() const { return m_mode; }
    std::optional<long long> chosenPupil() const { return m_pupil; }
    EntryGrid* groupedGrid() const { return m_grouped; }
    EntryGrid* pupilGrid() const { return m_single; }
    GroupedGradeModel* groupedModel() const { return m_groupedModel; }
    PupilGradeModel* pupilModel() const { return m_singleModel; }

private:
    // The sheet made again from the state, for the chosen class and term.
    void rebuild();
    // What the grids show: the search, the mode, the chosen pupil.
    void showGrids(bool sameSheet);
    void chooseMode(Mode mode);
    void showCounter();

    SelectField* m_class;
    SelectField* m_termSelect;
    TextField* m_search;
    TwoWaySwitch* m_modeSwitch;
    QPushButton* m_save;
    QLabel* m_counter;
    Panel* m_pupilPanel;
    SelectField* m_pupilSelect;
    QLabel* m_empty;
    EntryGrid* m_grouped;
    EntryGrid* m_single;
    GroupedGradeModel* m_groupedModel;
    PupilGradeModel* m_singleModel;

    GradeSheet m_sheet;
    QString m_classId;
    QString m_term = QStringLiteral("Trimestre 1");
    QString m_searchText;
    Mode m_mode = Mode::Grouped;
    std::optional<long long> m_pupil;
    // Set by a successful save: the edits numbered after it were typed while
    // the save travelled, and outlive the reload that follows.
    std::optional<std::uint64_t> m_carryAfter;
};

}  // namespace kerovane::ui

#pragma once

#include <vector>

#include "ui/widgets/entry_model.h"

namespace kerovane::ui {

class GradeSheet;

// The "Groupé" grid: the visible pupils as rows, the visible subjects as
// columns, a grade input above an observation input in each cell. A cell
// whose term grade is computed from marks only shows it. With an assessment
// in view each subject has two columns: its marks, then the term grade they
// give, shown as they are typed.
class GroupedGradeModel : public EntryModel {
    Q_OBJECT
public:
    explicit GroupedGradeModel(GradeSheet& sheet, QObject* parent = nullptr);

    // The rows and columns shown, as indexes into the sheet's pupils and
    // subjects. When they are those shown already, of the same sheet, the
    // texts are only redrawn: an input being typed in stays open.
    void show(std::vector<int> students, std::vector<int> subjects, bool sameSheet);

    int studentAt(int row) const { return m_students[static_cast<size_t>(row)]; }
    int subjectAt(int column) const { return m_subjects[static_cast<size_t>(column / columnsPerSubject())]; }
    // The column of the computed term grade beside an assessment's marks.
    bool isComputedColumn(int column) const { return columnsPerSubject() == 2 && column % 2 == 1; }
    // The column that takes the subject's grades or marks (-1 when hidden).
    int inputColumnOf(int subject) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    int inputCount(const QModelIndex& index) const override;
    QString inputText(const QModelIndex& index, int input) const override;
    QString inputName(const QModelIndex& index, int input) const override;
    QString placeholder(const QModelIndex& index, int input) const override;
    QString problemOf(const QModelIndex& index, int input, const QString& text) const override;
    QVariant cellData(const QModelIndex& index, int role) const override;

protected:
    void storeText(const QModelIndex& index, int input, const QString& text) override;

private:
    // Row and column (-1 for any) stand for a pupil and a subject of the sheet.
    bool holds(int row, int column) const;
    int columnsPerSubject() const { return m_view < 0 ? 1 : 2; }

    GradeSheet& m_sheet;
    std::vector<int> m_students;
    std::vector<int> m_subjects;
    // The sheet's view the columns were laid out for.
    int m_view = -1;
};

}  // namespace kerovane::ui

#pragma once

#include <vector>

#include "ui/widgets/entry_model.h"

namespace kerovane::ui {

class GradeSheet;

// The "Individuel" table: one row per visible subject for the chosen pupil,
// with the columns "Matière", "Coef.", "Note" and "Observation"; with an
// assessment in view "Note" holds its marks and "Moyenne" follows, the term
// grade they give. A term grade computed from marks is only shown.
class StudentGradeModel : public EntryModel {
    Q_OBJECT
public:
    enum Column { Subject, Coefficient, Grade, Observation, Computed };

    explicit StudentGradeModel(GradeSheet& sheet, QObject* parent = nullptr);

    // The pupil (index into the sheet's pupils, -1 for none) and the visible
    // subjects. When they are those shown already, of the same sheet, the
    // texts are only redrawn.
    void show(int student, std::vector<int> subjects, bool sameSheet);
    int student() const { return m_student; }
    // The sheet's subject shown on the row.
    int subjectAt(int row) const { return m_subjects[static_cast<size_t>(row)]; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    int inputCount(const QModelIndex& index) const override;
    QString inputText(const QModelIndex& index, int input) const override;
    QString inputName(const QModelIndex& index, int input) const override;
    QString problemOf(const QModelIndex& index, int input, const QString& text) const override;
    QVariant cellData(const QModelIndex& index, int role) const override;

protected:
    void storeText(const QModelIndex& index, int input, const QString& text) override;

private:
    bool holds(int row) const;
    bool computedRow(int row) const;

    GradeSheet& m_sheet;
    int m_student = -1;
    std::vector<int> m_subjects;
    int m_view = -1;
};

}  // namespace kerovane::ui

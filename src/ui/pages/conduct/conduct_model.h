#pragma once

#include "ui/widgets/entry_model.h"

namespace kerovane::ui {

class ConductSheet;

// The conduct grid: one row per pupil of the class, with the columns
// "Conduite" (a select), "Absence", "Retard" and "Appréciation générale".
class ConductModel : public EntryModel {
    Q_OBJECT
public:
    explicit ConductModel(ConductSheet& sheet, QObject* parent = nullptr);

    // The sheet was rebuilt. With the same pupils in the same order, the
    // texts are only redrawn: an input being typed in stays open.
    void refresh(bool sameStudents);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    int inputCount(const QModelIndex& index) const override;
    InputKind inputKind(const QModelIndex& index, int input) const override;
    QString inputText(const QModelIndex& index, int input) const override;
    QString inputName(const QModelIndex& index, int input) const override;
    QString problemOf(const QModelIndex& index, int input, const QString& text) const override;
    QString clearedText(const QModelIndex& index, int input) const override;
    std::vector<Choice> choices(const QModelIndex& index, int input) const override;

protected:
    void storeText(const QModelIndex& index, int input, const QString& text) override;

private:
    bool holds(int row) const;

    ConductSheet& m_sheet;
    int m_rows = 0;
};

}  // namespace kerovane::ui

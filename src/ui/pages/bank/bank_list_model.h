#pragma once

#include <QAbstractTableModel>

#include "common/json.h"

namespace kerovane::ui {

// The bank's listed entries (rows of GET /bulletin-bank/list, without their
// PDFs) as a table: "Classe", "Trimestre", "Élève", "Moyenne", "Rang",
// "Créé le" and the "Actions" column the delegate draws. Only the rows on
// screen are ever turned into text, so a year of 120,000 cards lists at once.
class BankListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ClassName, Period, StudentName, Average, Rank, CreatedAt, Actions, ColumnCount };

    explicit BankListModel(QObject* parent = nullptr);

    // Replaces the entries (a JSON list; anything else lists nothing).
    void setEntries(Json entries);
    const Json& entry(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    Json m_entries = Json::array();
};

}  // namespace kerovane::ui

#pragma once

#include <QAbstractListModel>

#include <memory>

#include "common/json.h"

namespace kerovane::ui {

// The Bulletins of a computed set as list rows, in the set's order: the
// pupil's name, the average ("12.50 / 20", a point as separator) and the
// rank ("Rang 3"). The model keeps the set alive and copies nothing of it.
class BulletinListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        AverageRole = Qt::UserRole + 1,
        RankRole,
    };

    explicit BulletinListModel(QObject* parent = nullptr);

    // A set with its Bulletins; null empties the list.
    void setSet(std::shared_ptr<const Json> set);
    const std::shared_ptr<const Json>& set() const { return m_set; }

    // The Bulletin of a row (an empty object out of range).
    const Json& bulletin(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<const Json> m_set;
    QString m_gradeMax;
};

}  // namespace kerovane::ui

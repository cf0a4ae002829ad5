#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/json.h"

namespace kerovane::ui {

// The pupils of a Snapshot as list rows: every pupil, in the order
// received, with the texts of its card. The rows point into the Snapshot,
// which the model keeps alive; a row's texts are made the first time the
// row is drawn, and photos are neither copied nor decoded here, so taking in
// a Snapshot of thousands of pupils costs little more than indexing them.
class StudentListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        LineRole,  // "{matricule} • {classes}"
        InitialsRole,
        EditingRole,  // true for the pupil the form is editing
    };

    explicit StudentListModel(QObject* parent = nullptr);

    void setState(std::shared_ptr<const Json> state);
    // Keeps the pupils whose last name, first names or matricule contain
    // `text` (letter case and accents ignored); empty keeps every pupil.
    void setFilter(const QString& text);
    // Marks the pupil being edited (empty: none).
    void setEditingId(const QString& id);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Editable only so that the class select can open over a card.
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const Json& student(int row) const { return *m_rows[static_cast<size_t>(row)].student; }
    // The pupil's photo as a data URI (empty when none).
    std::string_view photo(int row) const;
    // The photo's content key, computed once per row.
    const QByteArray& photoKey(int row) const;

    static QString displayName(const Json& student);
    static QString initials(const Json& student);

private:
    struct Texts {
        QString id;
        QString name;
        QString line;
        QString initials;
    };
    struct Row {
        const Json* student;
        mutable std::optional<Texts> texts;
        mutable QByteArray photoKey;
    };
    const Texts& texts(const Row& row) const;

    void rebuildRows();

    std::shared_ptr<const Json> m_state;
    std::vector<Row> m_rows;
    QString m_filter;  // folded
    QString m_editingId;
    // The enrolments of each pupil, by the pupil's id.
    std::unordered_map<std::string, std::vector<const Json*>> m_enrollments;
};

}  // namespace kerovane::ui

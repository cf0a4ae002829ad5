#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "actions/window_state.h"

namespace kerovane::ui {

// The pupils of the state as list rows: every pupil, in the order received,
// with the texts of its card. The rows point into the state, which the model
// keeps alive; a row's texts are made the first time the row is drawn, so
// taking in a state of thousands of pupils costs little more than indexing
// them. Photos are not in the state: the card fetches each by id.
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

    void setState(std::shared_ptr<const actions::WindowState> state);
    // Keeps the pupils whose last name, first names or matricule contain
    // `text` (letter case and accents ignored); empty keeps every pupil.
    void setFilter(const QString& text);
    // Marks the pupil being edited (empty: none).
    void setEditingId(const QString& id);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Editable only so that the class select can open over a card.
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const actions::StudentRow& student(int row) const { return *m_rows[static_cast<size_t>(row)].student; }

    static QString displayName(const actions::StudentRow& student);
    static QString initials(const actions::StudentRow& student);

private:
    struct Texts {
        QString id;
        QString name;
        QString line;
        QString initials;
    };
    struct Row {
        const actions::StudentRow* student;
        mutable std::optional<Texts> texts;
    };
    const Texts& texts(const Row& row) const;

    void rebuildRows();

    std::shared_ptr<const actions::WindowState> m_state;
    std::vector<Row> m_rows;
    QString m_filter;  // folded
    QString m_editingId;
};

}  // namespace kerovane::ui

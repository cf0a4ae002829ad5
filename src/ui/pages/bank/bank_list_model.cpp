/*
 * Serves the bank's entries to a table view from a JSON list held whole in m_entries. setEntries()
 * swaps the list inside a model reset, which makes the attached views and listeners read it
 * afresh, and data() turns a field into text only when a view asks for that cell. The Column enum
 * ties the parts together: it numbers the titles, the alignments and the fields.
 */
#include "ui/pages/bank/bank_list_model.h"

#include <array>

#include "bulletins/rounding.h"
#include "common/values.h"
#include "ui/frame/state_fields.h"

namespace kerovane::ui {

namespace {

// The titles must stay in the order of the Column enum, because headerData() uses the section
// number as the index here.
const std::array<QString, BankListModel::ColumnCount> kHeaders{QStringLiteral("Classe"), QStringLiteral("Trimestre"),
                                                               QStringLiteral("Élève"),  QStringLiteral("Moyenne"),
                                                               QStringLiteral("Rang"),   QStringLiteral("Créé le"),
                                                               QStringLiteral("Actions")};

}  // namespace

BankListModel::BankListModel(QObject* parent) : QAbstractTableModel(parent)
{
}

void BankListModel::setEntries(Json entries)
{
    beginResetModel();
    // The swap has to sit between the two reset calls: modelReset goes out from endResetModel(),
    // and its listeners read the new row count at once.
    m_entries = entries.is_array() ? std::move(entries) : Json::array();
    endResetModel();
}

const Json& BankListModel::entry(int row) const
{
    // at() checks the range, and a negative row turns into a huge index that is refused as well.
    // Callers test the row first.
    return m_entries.at(static_cast<size_t>(row));
}

int BankListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a table have no children, so the count is 0 there.
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

int BankListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BankListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::TextAlignmentRole)
        return index.column() == Average || index.column() == Rank ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    const Json& row = entry(index.row());
    switch (index.column()) {
    case ClassName:
        return fieldText(row, "class_name");
    case Period:
        return fieldText(row, "period");
    case StudentName:
        return fieldText(row, "student_name");
    case Average:
        // The average goes through the number formatter of the bulletins, unlike the other
        // columns, whose fields are read as text.
        return QString::fromStdString(bulletins::formatNumber(memberOrNull(row, "average")));
    case Rank:
        return fieldText(row, "rank");
    case CreatedAt:
        return fieldText(row, "created_at");
    default:
        // The delegate draws the buttons; a screen reader hears their names.
        return role == Qt::AccessibleTextRole ? QStringLiteral("Consulter, Supprimer") : QVariant();
    }
}

QVariant BankListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and sections out of range go to the base class, which leaves only valid indexes
    // for kHeaders below.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::TextAlignmentRole)
        return section == Average || section == Rank ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                     : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    return kHeaders[static_cast<size_t>(section)];
}

}  // namespace kerovane::ui

/*
 * Shows a ConductSheet as an editable table: rows are pupils, columns are the sheet's fields. It
 * keeps no texts of its own, so reads and edits go straight to the sheet by row and column. Its
 * own state is m_rows, the row count last announced to the views. After the sheet is rebuilt,
 * refresh must be called to bring that count and the views in line; until then the two can
 * disagree, and the row checks cover the gap.
 */
#include "ui/pages/conduct/conduct_model.h"

#include "ui/pages/conduct/conduct_sheet.h"

namespace kerovane::ui {

namespace {

// Indexed by column, so the order must follow ConductSheet::Field. A new field needs a caption
// here as well as a larger kFields, or the lookups run past the end.
const QString kCaptions[] = {QStringLiteral("Conduite"), QStringLiteral("Absence"), QStringLiteral("Retard"),
                             QStringLiteral("Appréciation générale")};

ConductSheet::Field fieldOf(const QModelIndex& index)
{
    // The column is taken as the field without a range check, so callers must pass an index from
    // this model.
    return static_cast<ConductSheet::Field>(index.column());
}

}  // namespace

ConductModel::ConductModel(ConductSheet& sheet, QObject* parent) : EntryModel(parent), m_sheet(sheet)
{
}

void ConductModel::refresh(bool sameStudents)
{
    const int rows = static_cast<int>(m_sheet.students().size());
    // The row count is checked even when the caller reports the same pupils, because dataChanged
    // can only describe rows the views already know. Going from 20 to 21 pupils needs a reset.
    if (!sameStudents || rows != m_rows) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        return;
    }
    // With no rows the last row would be -1, and the range would have no valid corner.
    if (rowCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        // The same pupils may still come back with another name or matricule, and those are drawn
        // from the vertical header.
        emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    }
}

int ConductModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child items, so a valid parent gets 0 rows; columnCount does the same.
    return parent.isValid() ? 0 : m_rows;
}

int ConductModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ConductSheet::kFields;
}

QVariant ConductModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole && section >= 0 && section < ConductSheet::kFields)
            return kCaptions[section];
        return {};
    }
    if (!holds(section))
        return {};
    const RosterStudent& student = m_sheet.students()[static_cast<size_t>(section)];
    if (role == Qt::DisplayRole)
        return student.name;
    if (role == kSecondLineRole)
        return student.matricule;
    return {};
}

int ConductModel::inputCount(const QModelIndex& index) const
{
    return index.isValid() ? 1 : 0;
}

InputKind ConductModel::inputKind(const QModelIndex& index, int) const
{
    switch (fieldOf(index)) {
    case ConductSheet::Conduct:
        return InputKind::Select;
    case ConductSheet::Appreciation:
        return InputKind::Lines;
    // Absences and Delays land here: one line of free typing, judged by problemOf rather than by
    // the input kind.
    default:
        return InputKind::Line;
    }
}

bool ConductModel::holds(int row) const
{
    // The sheet is rebuilt before the rows shown are replaced.
    return row >= 0 && row < m_rows && static_cast<size_t>(row) < m_sheet.students().size();
}

QString ConductModel::inputText(const QModelIndex& index, int) const
{
    if (!holds(index.row()))
        return {};
    return m_sheet.text(index.row(), fieldOf(index));
}

QString ConductModel::inputName(const QModelIndex& index, int) const
{
    return kCaptions[index.column()];
}

QString ConductModel::problemOf(const QModelIndex& index, int, const QString& text) const
{
    const ConductSheet::Field field = fieldOf(index);
    if (field == ConductSheet::Absences || field == ConductSheet::Delays)
        return ConductSheet::countProblem(text);
    return {};
}

QString ConductModel::clearedText(const QModelIndex& index, int) const
{
    const ConductSheet::Field field = fieldOf(index);
    // Clearing a count leaves a written 0, the same text the sheet shows for an empty count; the
    // other two fields become empty.
    return field == ConductSheet::Absences || field == ConductSheet::Delays ? QStringLiteral("0") : QString();
}

std::vector<EntryModel::Choice> ConductModel::choices(const QModelIndex& index, int) const
{
    if (fieldOf(index) != ConductSheet::Conduct || !holds(index.row()))
        return {};
    // The dash is a caption only: picking it stores an empty conduct.
    std::vector<Choice> choices{{QStringLiteral("-"), QString()},
                                {QStringLiteral("Mauvaise"), QStringLiteral("Mauvaise")},
                                {QStringLiteral("Moyenne"), QStringLiteral("Moyenne")},
                                {QStringLiteral("Bonne"), QStringLiteral("Bonne")}};
    // A conduct stored in other words (a restored backup) stays choosable,
    // so that opening the list never loses it.
    const QString held = m_sheet.text(index.row(), ConductSheet::Conduct);
    // A held value of "Excellente" becomes a fifth choice, with the same word as caption and
    // value. An empty one is already covered by the dash.
    if (!held.isEmpty() && held != QLatin1String("Mauvaise") && held != QLatin1String("Moyenne") &&
        held != QLatin1String("Bonne"))
        choices.push_back({held, held});
    return choices;
}

void ConductModel::storeText(const QModelIndex& index, int, const QString& text)
{
    // An edit that arrives for a row the sheet no longer has is dropped instead of writing outside
    // its rows.
    if (!holds(index.row()))
        return;
    m_sheet.setText(index.row(), fieldOf(index), text);
}

}  // namespace kerovane::ui

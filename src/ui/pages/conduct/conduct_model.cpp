#include "ui/pages/conduct/term_model.h"

#include "ui/pages/conduct/term_sheet.h"

namespace kerovane::ui {

namespace {

const QString kCaptions[] = {QStringLiteral("Conduite"), QStringLiteral("Absence"), QStringLiteral("Retard"),
                             QStringLiteral("Appréciation générale")};

TermSheet::Field fieldOf(const QModelIndex& index)
{
    return static_cast<TermSheet::Field>(index.column());
}

}  // namespace

TermModel::TermModel(TermSheet& sheet, QObject* parent) : EntryModel(parent), m_sheet(sheet)
{
}

void TermModel::refresh(bool samePupils)
{
    const int rows = static_cast<int>(m_sheet.pupils().size());
    if (!samePupils || rows != m_rows) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        return;
    }
    if (rowCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    }
}

int TermModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int TermModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : TermSheet::kFields;
}

QVariant TermModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole && section >= 0 && section < TermSheet::kFields)
            return kCaptions[section];
        return {};
    }
    if (!holds(section))
        return {};
    const RosterPupil& pupil = m_sheet.pupils()[static_cast<size_t>(section)];
    if (role == Qt::DisplayRole)
        return pupil.name;
    if (role == kSecondLineRole)
        return pupil.matricule;
    return {};
}

int TermModel::inputCount(const QModelIndex& index) const
{
    return index.isValid() ? 1 : 0;
}

InputKind TermModel::inputKind(const QModelIndex& index, int) const
{
    switch (fieldOf(index)) {
    case TermSheet::Conduct:
        return InputKind::Select;
    case TermSheet::Appreciation:
        return InputKind::Lines;
    default:
        return InputKind::Line;
    }
}

bool TermModel::holds(int row) const
{
    // The sheet is rebuilt before the rows shown are replaced.
    return row >= 0 && row < m_rows && static_cast<size_t>(row) < m_sheet.pupils().size();
}

QString TermModel::inputText(const QModelIndex& index, int) const
{
    if (!holds(index.row()))
        return {};
    return m_sheet.text(index.row(), fieldOf(index));
}

QString TermModel::inputName(const QModelIndex& index, int) const
{
    return kCaptions[index.column()];
}

QString TermModel::problemOf(const QModelIndex& index, int, const QString& text) const
{
    const TermSheet::Field field = fieldOf(index);
    if (field == TermSheet::Absences || field == TermSheet::Delays)
        return TermSheet::countProblem(text);
    return {};
}

QString TermModel::clearedText(const QModelIndex& index, int) const
{
    const TermSheet::Field field = fieldOf(index);
    return field == TermSheet::Absences || field == TermSheet::Delays ? QStringLiteral("0") : QString();
}

std::vector<EntryModel::Choice> TermModel::choices(const QModelIndex& index, int) const
{
    if (fieldOf(index) != TermSheet::Conduct || !holds(index.row()))
        return {};
    std::vector<Choice> choices{{QStringLiteral("-"), QString()},
                                {QStringLiteral("Mauvaise"), QStringLiteral("Mauvaise")},
                                {QStringLiteral("Moyenne"), QStringLiteral("Moyenne")},
                                {QStringLiteral("Bonne"), QStringLiteral("Bonne")}};
    // A conduct stored in other words (a restored backup) stays choosable,
    // so that opening the list never loses it.
    const QString held = m_sheet.text(index.row(), TermSheet::Conduct);
    if (!held.isEmpty() && held != QLatin1String("Mauvaise") && held != QLatin1String("Moyenne") &&
        held != QLatin1String("Bonne"))
        choices.push_back({held, held});
    return choices;
}

void TermModel::storeText(const QModelIndex& index, int, const QString& text)
{
    if (!holds(index.row()))
        return;
    m_sheet.setText(index.row(), fieldOf(index), text);
}

}  // namespace kerovane::ui

/*
 * Supplies the defaults of a table of inputs and the checks through which texts enter it. Writes
 * from setData, setInputText and setInputTexts all pass accepts() before they reach the subclass's
 * storeText, and signals follow the storing, so a listener already reads the new texts. Reads
 * through data() go to cellData for a cell without inputs and to the inputs' own texts otherwise.
 */
#include "ui/widgets/entry_model.h"

#include <QStringList>

#include <algorithm>

namespace kerovane::ui {

InputKind EntryModel::inputKind(const QModelIndex&, int) const
{
    return InputKind::Line;
}

QString EntryModel::placeholder(const QModelIndex&, int) const
{
    return {};
}

QString EntryModel::problemOf(const QModelIndex&, int, const QString&) const
{
    return {};
}

QString EntryModel::clearedText(const QModelIndex&, int) const
{
    return {};
}

std::vector<EntryModel::Choice> EntryModel::choices(const QModelIndex&, int) const
{
    return {};
}

QVariant EntryModel::cellData(const QModelIndex&, int) const
{
    return {};
}

bool EntryModel::accepts(const QModelIndex& index, int input, const QString& text) const
{
    // The index is checked before inputCount() is asked, so a subclass isn't asked to count the
    // inputs of an invalid index.
    if (m_readOnly || !index.isValid() || input < 0 || input >= inputCount(index))
        return false;
    if (inputKind(index, input) != InputKind::Select)
        return true;
    // Compares with the stored value, not the caption, and case counts. A Select whose choices()
    // isn't overridden therefore takes nothing.
    const auto options = choices(index, input);
    return std::any_of(options.begin(), options.end(), [&](const Choice& c) { return c.value == text; });
}

bool EntryModel::setInputText(const QModelIndex& index, int input, const QString& text)
{
    if (!accepts(index, input, text))
        return false;
    // Stored even when unchanged: typing, then erasing, still makes an entry.
    const bool changed = inputText(index, input) != text;
    // Must come after the comparison above, which would otherwise find the new text already in
    // place and leave out dataChanged.
    storeText(index, input, text);
    if (changed)
        emit dataChanged(index, index);
    emit edited();
    return true;
}

int EntryModel::setInputTexts(const std::vector<TypedText>& texts)
{
    int taken = 0;
    // Starts as an inside-out rectangle, so the first text taken sets all four edges: cells (2,3)
    // and (5,1) give rows 2 to 5, columns 1 to 3.
    int top = rowCount(), left = columnCount(), bottom = -1, right = -1;
    for (const TypedText& typed : texts) {
        // A refused text is skipped without stopping the rest. An input named twice keeps the last
        // text and counts twice.
        if (!accepts(typed.index, typed.input, typed.text))
            continue;
        storeText(typed.index, typed.input, typed.text);
        ++taken;
        top = std::min(top, typed.index.row());
        bottom = std::max(bottom, typed.index.row());
        left = std::min(left, typed.index.column());
        right = std::max(right, typed.index.column());
    }
    if (taken > 0) {
        emit dataChanged(index(top, left), index(bottom, right));
        emit edited();
    }
    return taken;
}

void EntryModel::setReadOnly(bool readOnly)
{
    if (readOnly == m_readOnly)
        return;
    m_readOnly = readOnly;
    // An empty table has no corner cells to name in the signal.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

Qt::ItemFlags EntryModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (!m_readOnly && inputCount(index) > 0)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant EntryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int inputs = inputCount(index);
    if (inputs == 0)
        return cellData(index, role);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // The standard roles reach only input 0, as does setData; further inputs go through
        // inputText and setInputText.
        return inputText(index, 0);
    case Qt::ToolTipRole: {
        QStringList problems;
        for (int i = 0; i < inputs; ++i) {
            if (const QString issue = problem(index, i); !issue.isEmpty())
                problems << issue;
        }
        return problems.isEmpty() ? QVariant() : QVariant(problems.join(QLatin1Char('\n')));
    }
    case Qt::AccessibleTextRole: {
        QStringList parts;
        for (int i = 0; i < inputs; ++i)
            parts << QStringLiteral("%1 : %2").arg(inputName(index, i), inputText(index, i));
        return parts.join(QStringLiteral(", "));
    }
    default:
        return {};
    }
}

bool EntryModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole)
        return false;
    return setInputText(index, 0, value.toString());
}

}  // namespace kerovane::ui

/*
 * Fills a QTableWidget from rows of texts and widgets and works out its sizes itself. `setRows`
 * rebuilds the contents and ends with `fit`, which measures rows and columns, shares out spare
 * width and fixes the height. The table also runs `fit` when it is shown and when its width
 * changes. A cell's widget sits inside a holder, which `cellWidget` unwraps again.
 */
#include "ui/widgets/simple_table.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace kerovane::ui {

namespace {

// Widgets in cells take the whole cell: the style's item padding is for texts.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Qt places cell widgets through the delegate too, not just editors.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        editor->setGeometry(option.rect);
    }
};

// A table whose columns fill the width when their content is narrower and
// keep their content's width (scrolling sideways) when it is wider, and whose
// height is that of all its rows.
class FittedTable : public QTableWidget {
public:
    using QTableWidget::QTableWidget;

    void fit()
    {
        // Measured with the style sheet applied: its padding makes the cells' widgets taller.
        ensurePolished();
        for (int r = 0; r < rowCount(); ++r) {
            for (int c = 0; c < columnCount(); ++c) {
                if (QWidget* widget = cellWidget(r, c))
                    widget->ensurePolished();
            }
        }
        resizeRowsToContents();
        for (int r = 0; r < rowCount(); ++r) {
            // The height Qt found is the minimum, so a row mixing texts and widgets has room for
            // both.
            int height = rowHeight(r);
            for (int c = 0; c < columnCount(); ++c) {
                if (QWidget* widget = cellWidget(r, c))
                    height = std::max(height, widget->sizeHint().height() + 1);  // and the row's line
            }
            setRowHeight(r, height);
        }
        std::vector<int> wanted;
        int total = 0;
        for (int c = 0; c < columnCount(); ++c) {
            // Even a column with a blank header and no content gets 60 pixels.
            int width = std::max({sizeHintForColumn(c), horizontalHeader()->sectionSizeHint(c), 60});
            for (int r = 0; r < rowCount(); ++r) {
                if (QWidget* widget = cellWidget(r, c))
                    width = std::max(width, widget->sizeHint().width());
            }
            wanted.push_back(width);
            total += width;
        }
        const int available = viewport()->width();
        const int extra = total < available && columnCount() > 0 ? available - total : 0;
        int given = 0;
        for (int c = 0; c < columnCount(); ++c) {
            // Spare width is shared in proportion: wanted widths 60, 100 and 140 in 400 pixels
            // leave 100 spare, which gives 80, 133 and 186.
            int width = wanted[c] + (total > 0 ? extra * wanted[c] / total : 0);
            // The last column takes what is left, here 400 - 213 = 187, so the pixels lost to
            // integer division leave no gap at the edge.
            if (c == columnCount() - 1 && extra > 0)
                width = available - given;
            horizontalHeader()->resizeSection(c, width);
            given += width;
        }
        int height = horizontalHeader()->height() + 2 * frameWidth();
        for (int r = 0; r < rowCount(); ++r)
            height += rowHeight(r);
        // The scroll bar takes its height from the rows' area, so without this room it would hide
        // part of the last row.
        if (total > available)
            height += horizontalScrollBar()->sizeHint().height();
        setFixedHeight(height);
    }

protected:
    // The constructor already ran `fit` through `setRows`, before a layout could give the table
    // its width, so the measuring is repeated here.
    void showEvent(QShowEvent* event) override
    {
        QTableWidget::showEvent(event);
        fit();
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QTableWidget::resizeEvent(event);
        // `fit` changes the height and so causes another resize; reacting to the width alone keeps
        // it from setting itself off again.
        if (event->size().width() != event->oldSize().width())
            fit();
    }
};

}  // namespace

SimpleTable::SimpleTable(const QStringList& headers, QWidget* parent) : Panel(Direction::Vertical, parent)
{
    m_columns = static_cast<int>(headers.size());
    // `setRows` casts `m_table` back to FittedTable, so it has to be created as one.
    auto* table = new FittedTable(0, m_columns, this);
    m_table = table;
    m_table->setObjectName(QStringLiteral("table"));
    m_table->setItemDelegate(new CellDelegate(m_table));
    m_table->setProperty("simpleTable", true);
    m_table->setHorizontalHeaderLabels(headers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Fixed sections cannot be dragged by the user, while `fit` can still size them.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setShowGrid(false);
    m_table->setWordWrap(true);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    box()->addWidget(m_table);
    setRows({});
}

void SimpleTable::setEmptyRowShown(bool shown)
{
    m_emptyRowShown = shown;
    // With entries present, the flag only takes effect at the next empty `setRows`.
    if (m_rows == 0)
        setRows({});
}

void SimpleTable::setRows(std::vector<std::vector<TableCell>> rows)
{
    // The span left by an empty row would otherwise stretch the first cell of the new entries over
    // the whole row.
    m_table->clearSpans();
    m_table->clearContents();
    // Stays 0 while the empty row is shown, though the QTableWidget then has one row, whose text
    // `cellText(0, 0)` returns.
    m_rows = static_cast<int>(rows.size());
    if (rows.empty() && m_emptyRowShown) {
        m_table->setRowCount(1);
        auto* item = new QTableWidgetItem(QStringLiteral("Aucune donnée."));
        item->setTextAlignment(Qt::AlignCenter);
        item->setForeground(QColor(0x94, 0xa3, 0xb8));
        m_table->setItem(0, 0, item);
        if (m_columns > 1)
            m_table->setSpan(0, 0, 1, m_columns);
    } else {
        m_table->setRowCount(m_rows);
        for (int r = 0; r < m_rows; ++r) {
            // A short row leaves its last cells empty, and cells beyond the headers are ignored.
            for (int c = 0; c < m_columns && c < static_cast<int>(rows[r].size()); ++c) {
                TableCell& cell = rows[r][c];
                if (cell.widget) {
                    auto* holder = new QWidget;
                    if (cell.marked) {
                        holder->setAutoFillBackground(true);
                        // The same tint as the text cells get below (0xe0, 0xf2, 0xfe); the two
                        // must change together or a marked row shows two colours.
                        holder->setStyleSheet(QStringLiteral("background: #e0f2fe;"));
                    }
                    auto* layout = new QHBoxLayout(holder);
                    layout->setContentsMargins(8, 6, 8, 6);
                    layout->setSpacing(8);
                    // Has to be the first item, where `cellWidget` looks for it; the stretch after
                    // it keeps the widget at the left.
                    layout->addWidget(cell.widget);
                    layout->addStretch(1);
                    m_table->setCellWidget(r, c, holder);
                } else {
                    auto* item = new QTableWidgetItem(cell.text);
                    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                    if (cell.bold) {
                        QFont font = item->font();
                        font.setBold(true);
                        item->setFont(font);
                    }
                    if (cell.marked)
                        item->setBackground(QColor(0xe0, 0xf2, 0xfe));
                    m_table->setItem(r, c, item);
                }
            }
        }
    }
    static_cast<FittedTable*>(m_table)->fit();
}

// A cell holding a widget has no item, so it reads as an empty text, as does a position outside
// the table.
QString SimpleTable::cellText(int row, int column) const
{
    const QTableWidgetItem* item = m_table->item(row, column);
    return item ? item->text() : QString();
}

QWidget* SimpleTable::cellWidget(int row, int column) const
{
    QWidget* holder = m_table->cellWidget(row, column);
    if (!holder || !holder->layout() || holder->layout()->count() == 0)
        return nullptr;
    return holder->layout()->itemAt(0)->widget();
}

}  // namespace kerovane::ui

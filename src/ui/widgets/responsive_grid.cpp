/*
 * Both grids keep their widgets in a list of their own and lay them out by emptying the Qt layout
 * and filling it again in list order. One is told its column count, the other derives it from its
 * width at each resize.
 */
#include "ui/widgets/responsive_grid.h"

#include <QGridLayout>
#include <QResizeEvent>

#include "ui/widgets/style.h"

namespace kerovane::ui {

namespace {

// Deletes the layout items, not the widgets they place. QGridLayout never gives columns back, so
// those beyond `columns` get stretch 0 and take no share of the width.
void clearGrid(QGridLayout* grid, int columns)
{
    while (grid->count() > 0)
        delete grid->takeAt(0);
    for (int c = 0; c < std::max(columns, grid->columnCount()); ++c)
        grid->setColumnStretch(c, c < columns ? 1 : 0);
}

}  // namespace

ResponsiveGrid::ResponsiveGrid(int columns, QWidget* parent) : QWidget(parent), m_columns(columns)
{
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(kGridGap);
    m_grid->setVerticalSpacing(kGridGap);
}

void ResponsiveGrid::addWidget(QWidget* widget, bool fullWidth)
{
    m_items.push_back({widget, fullWidth});
    relayout();
}

void ResponsiveGrid::setColumns(int columns)
{
    if (columns == m_columns)
        return;
    m_columns = columns;
    relayout();
}

void ResponsiveGrid::relayout()
{
    clearGrid(m_grid, m_columns);
    int row = 0;
    int column = 0;
    for (const Item& item : m_items) {
        if (item.fullWidth) {
            // With 2 columns, a normal, a full-width and a normal item land on rows 0, 1 and 2: a
            // half-filled row is left first.
            if (column > 0)
                ++row;
            m_grid->addWidget(item.widget, row++, 0, 1, m_columns);
            column = 0;
            continue;
        }
        m_grid->addWidget(item.widget, row, column, Qt::AlignTop);
        if (++column == m_columns) {
            column = 0;
            ++row;
        }
    }
}

CardGrid::CardGrid(int minimumWidth, QWidget* parent) : QWidget(parent), m_minimumWidth(minimumWidth)
{
    m_grid = new QGridLayout(this);
    // The grid may be made narrower than its current row of cards: it then
    // reflows into fewer columns.
    m_grid->setSizeConstraint(QLayout::SetNoConstraint);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(kGridGap);
    m_grid->setVerticalSpacing(kGridGap);
}

void CardGrid::setCards(const std::vector<QWidget*>& cards)
{
    clearGrid(m_grid, m_columns);
    // A card still in the grid must not be passed in again: it would be deleted here.
    for (QWidget* card : m_cards)
        delete card;
    m_cards = cards;
    for (QWidget* card : m_cards)
        card->setParent(this);
    relayout();
    for (QWidget* card : m_cards)
        card->show();
}

void CardGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A row of n cards has n - 1 gaps, so one gap is added to the width. Were the gap 20 and the
    // minimum 300, 940 would give 960 / 320 = 3 columns and 939 only 2.
    const int columns = std::max(1, (event->size().width() + kGridGap) / (m_minimumWidth + kGridGap));
    if (columns != m_columns) {
        m_columns = columns;
        relayout();
    }
}

void CardGrid::relayout()
{
    clearGrid(m_grid, m_columns);
    for (size_t i = 0; i < m_cards.size(); ++i)
        m_grid->addWidget(m_cards[i], static_cast<int>(i) / m_columns, static_cast<int>(i) % m_columns);
}

}  // namespace kerovane::ui

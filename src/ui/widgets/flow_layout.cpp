/*
 * Measures and places wrapping rows with one routine, arrange(). heightForWidth() runs it without
 * moving anything and setGeometry() runs it on the final rectangle, so both follow the same
 * wrapping. The layout owns its items until takeAt() gives them up, and empty items take no room
 * or gap.
 */
#include "ui/widgets/flow_layout.h"

#include <QWidget>

#include <algorithm>

namespace kerovane::ui {

FlowLayout::FlowLayout(QWidget* parent, int horizontalGap, int verticalGap)
    : QLayout(parent), m_horizontalGap(horizontalGap), m_verticalGap(verticalGap)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // takeAt() answers null once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return static_cast<int>(m_items.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem* item : m_items) {
        // Every item can stand in a row of its own, so the largest single minimum is enough.
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        // The gap counts from the second item on: widths 100 and 50 with a gap of 14 give 164.
        width += item->sizeHint().width() + (width > 0 ? m_horizontalGap : 0);
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    struct Placed {
        QLayoutItem* item;
        QSize size;
        int x;
    };
    QList<Placed> row;
    int y = area.top();
    auto finishRow = [&] {
        int height = 0;
        for (const Placed& placed : row)
            height = std::max(height, placed.size.height());
        if (apply) {
            // In a row 60 high, an item 36 high is placed 24 below the row's top.
            for (const Placed& placed : row)
                placed.item->setGeometry(QRect(QPoint(placed.x, y + height - placed.size.height()), placed.size));
        }
        y += height;
        row.clear();
        return height;
    };
    int x = area.left();
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        // The minimum is applied last, so it wins over a smaller maximum; the area's width then
        // caps even the minimum.
        QSize size = item->sizeHint().boundedTo(item->maximumSize()).expandedTo(item->minimumSize());
        size.setWidth(std::min(size.width(), area.width()));
        // QRect::right() is the last pixel inside, hence the + 1: in an area 300 wide from 0, an
        // item 100 wide fits at x = 200 and wraps at 201. The first item of a row never wraps,
        // which avoids empty rows.
        if (!row.isEmpty() && x + size.width() > area.right() + 1) {
            finishRow();
            y += m_verticalGap;
            x = area.left();
        }
        row.append({item, size, x});
        x += size.width() + m_horizontalGap;
    }
    // The last row is closed here, without a vertical gap after it; with no visible items only the
    // margins count.
    if (!row.isEmpty())
        finishRow();
    const QMargins margins = contentsMargins();
    return y - area.top() + margins.top() + margins.bottom();
}

}  // namespace kerovane::ui

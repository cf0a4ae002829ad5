#include "ui/widgets/flow_layout.h"

#include <QWidget>

namespace kerovane::ui {

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent), m_gap(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    for (QLayoutItem* item : m_items)
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.push_back(item);
}

int FlowLayout::count() const
{
    return static_cast<int>(m_items.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? m_items[static_cast<size_t>(index)] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = m_items[static_cast<size_t>(index)];
    m_items.erase(m_items.begin() + index);
    return item;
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
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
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
        width += item->sizeHint().width() + (width > 0 ? m_gap : 0);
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
    int top = area.top();
    size_t first = 0;
    while (first < m_items.size()) {
        // One line: as many items as fit, at least one.
        int width = 0;
        int height = 0;
        size_t last = first;
        for (; last < m_items.size(); ++last) {
            const QLayoutItem* item = m_items[last];
            if (item->isEmpty())
                continue;
            const int itemWidth = std::min(item->sizeHint().width(), area.width());
            const int next = width + (width > 0 ? m_gap : 0) + itemWidth;
            if (next > area.width() && width > 0)
                break;
            width = next;
            height = std::max(height, item->sizeHint().height());
        }
        if (apply) {
            int left = area.left();
            for (size_t i = first; i < last; ++i) {
                QLayoutItem* item = m_items[i];
                if (item->isEmpty())
                    continue;
                const QSize hint = item->sizeHint();
                const int itemWidth = std::min(hint.width(), area.width());
                item->setGeometry(QRect(left, top + height - hint.height(), itemWidth, hint.height()));
                left += itemWidth + m_gap;
            }
        }
        top += height + m_gap;
        first = last;
    }
    return std::max(0, top - m_gap - area.top()) + contentsMargins().top() + contentsMargins().bottom();
}

}  // namespace kerovane::ui

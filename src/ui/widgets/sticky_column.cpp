#include "ui/widgets/sticky_column.h"

#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace kerovane::ui {

namespace {

// Space left above the widget while it follows the page.
constexpr int kTopGap = 12;

}  // namespace

StickyColumn::StickyColumn(QWidget* content, QWidget* parent) : QWidget(parent), m_content(content)
{
    m_content->setParent(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void StickyColumn::setSticky(bool sticky)
{
    m_sticky = sticky;
    place();
}

int StickyColumn::contentHeight(int width) const
{
    return m_content->hasHeightForWidth() ? m_content->heightForWidth(width) : m_content->sizeHint().height();
}

int StickyColumn::heightForWidth(int width) const
{
    return contentHeight(width);
}

QSize StickyColumn::sizeHint() const
{
    const QSize hint = m_content->sizeHint();
    return {hint.width(), contentHeight(hint.width())};
}

QSize StickyColumn::minimumSizeHint() const
{
    const int width = m_content->minimumSizeHint().width();
    return {width, contentHeight(width)};
}

void StickyColumn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void StickyColumn::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_scroller)
        return;
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto* scroller = qobject_cast<QScrollArea*>(ancestor)) {
            m_scroller = scroller;
            connect(scroller->verticalScrollBar(), &QScrollBar::valueChanged, this, &StickyColumn::place);
            break;
        }
    }
    place();
}

void StickyColumn::place()
{
    const int height = contentHeight(width());
    int top = 0;
    if (m_sticky && m_scroller && m_scroller->viewport()->isAncestorOf(this)) {
        // Where the column's top stands in the visible part of the page.
        const int shown = mapTo(m_scroller->viewport(), QPoint(0, 0)).y();
        top = std::clamp(kTopGap - shown, 0, std::max(0, this->height() - height));
    }
    m_content->setGeometry(0, top, width(), height);
}

}  // namespace kerovane::ui

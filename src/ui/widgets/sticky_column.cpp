/*
 * Holds one widget and, while sticky, slides it down inside the column as the page scrolls, so
 * that it stays `m_offset` pixels below the window's top until the column ends. `place` computes
 * the position afresh; scrolling, resizing, moving, showing and the content's own layout changes
 * all lead to it.
 */
#include "ui/widgets/sticky_column.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace kerovane::ui {

StickyColumn::StickyColumn(QWidget* content, int offset, QWidget* parent)
    : QWidget(parent), m_content(content), m_offset(offset)
{
    m_content->setParent(this);
    m_content->installEventFilter(this);
}

void StickyColumn::setSticky(bool sticky)
{
    m_sticky = sticky;
    place();
}

int StickyColumn::contentHeight() const
{
    // Wrapped text grows taller as the width shrinks, which the plain size hint does not tell.
    const int forWidth = m_content->hasHeightForWidth() ? m_content->heightForWidth(width()) : -1;
    return std::max(forWidth, m_content->sizeHint().height());
}

QSize StickyColumn::sizeHint() const
{
    return m_content->sizeHint();
}

QSize StickyColumn::minimumSizeHint() const
{
    return {m_content->minimumSizeHint().width(), m_content->sizeHint().height()};
}

void StickyColumn::place()
{
    const int height = contentHeight();
    int top = 0;
    if (m_sticky && window() != this) {
        const int columnTop = mapTo(window(), QPoint(0, 0)).y();
        // With an offset of 20, a column top at -100 gives 120; a column 800 high with content of
        // 500 stops it at 300. The inner max keeps the bounds in order when the content is taller
        // than the column.
        top = std::clamp(m_offset - columnTop, 0, std::max(0, this->height() - height));
    }
    m_content->setGeometry(0, top, width(), height);
}

void StickyColumn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void StickyColumn::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    place();
}

void StickyColumn::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The page scrolls in the nearest scroll area around it.
    QScrollArea* scroller = nullptr;
    for (QWidget* up = parentWidget(); up && !scroller; up = up->parentWidget())
        scroller = qobject_cast<QScrollArea*>(up);
    if (scroller != m_scroller) {
        if (m_scroller)
            disconnect(m_scroller->verticalScrollBar(), nullptr, this, nullptr);
        m_scroller = scroller;
        // Scrolling moves the page, not the column within it, so no move event would come.
        if (m_scroller)
            connect(m_scroller->verticalScrollBar(), &QScrollBar::valueChanged, this, &StickyColumn::place);
    }
    place();
}

bool StickyColumn::eventFilter(QObject* watched, QEvent* event)
{
    // No layout manages the content, so a change in its size has to be passed on and applied here.
    if (watched == m_content && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kerovane::ui

#pragma once

#include <QPointer>
#include <QWidget>

class QScrollArea;

namespace kerovane::ui {

// A column of a page whose content stays in view while the page scrolls:
// once the column's top has scrolled above `offset` pixels from the top of
// the window, the content slides down inside the column to stay there, never
// past the column's bottom. Off (setSticky(false)), the content simply sits
// at the column's top.
class StickyColumn : public QWidget {
    Q_OBJECT
public:
    StickyColumn(QWidget* content, int offset, QWidget* parent = nullptr);

    void setSticky(bool sticky);
    bool isSticky() const { return m_sticky; }
    QWidget* content() const { return m_content; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

    // Places the content again (the page scrolled or moved).
    void place();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int contentHeight() const;

    QWidget* m_content;
    int m_offset;
    bool m_sticky = false;
    QPointer<QScrollArea> m_scroller;
};

}  // namespace kerovane::ui

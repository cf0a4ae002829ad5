#pragma once

#include <QPointer>
#include <QWidget>

class QScrollArea;

namespace kerovane::ui {

// A column holding one widget that stays in view while the page scrolls
// past the column, as far as the column reaches: a preview beside a long
// form. The column is as wide as the layout makes it; the widget takes that
// width and its height for it.
class StickyColumn : public QWidget {
    Q_OBJECT
public:
    explicit StickyColumn(QWidget* content, QWidget* parent = nullptr);

    // Off: the widget stays at the top of the column.
    void setSticky(bool sticky);

    QWidget* content() const { return m_content; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void place();
    int contentHeight(int width) const;

    QWidget* m_content;
    QPointer<QScrollArea> m_scroller;
    bool m_sticky = true;
};

}  // namespace kerovane::ui

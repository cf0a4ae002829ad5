#pragma once

#include <QColor>
#include <QListView>

namespace kerovane::ui {

class BulletinListModel;

// The pupils of a computed set, one row each (name, average, rank), the
// chosen pupil's row outlined and tinted in the primary colour. Up and Down
// walk through the rows; the chosen row is the view's current row. Rows are
// drawn, not made of widgets, so a class of any size costs what is on
// screen.
class BulletinListView : public QListView {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 76;
    static constexpr int kRowGap = 8;

    explicit BulletinListView(BulletinListModel& model, QWidget* parent = nullptr);

    void setPrimaryColor(const QColor& color);
    QColor primaryColor() const { return m_primary; }

    // Makes the view as tall as its rows, but no taller than `maximum`
    // pixels (it scrolls past that).
    void fitHeight(int maximum);
    // The height that shows every row.
    int contentHeight() const;

signals:
    // The chosen row changed (-1: none).
    void chosen(int row);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    QColor m_primary{0x11, 0x11, 0x11};
    int m_limit = QWIDGETSIZE_MAX;
};

}  // namespace kerovane::ui

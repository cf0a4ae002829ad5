#pragma once

#include <QColor>
#include <QFrame>

class QPushButton;

namespace kerovane::ui {

// Two halves side by side, one of them on: the active half white with its
// text in the primary colour. Each half is a button of its own, reachable
// with Tab and named by its caption.
class TwoWaySwitch : public QFrame {
    Q_OBJECT
public:
    TwoWaySwitch(const QString& first, const QString& second, QWidget* parent = nullptr);

    // 0 for the first half, 1 for the second.
    int current() const { return m_current; }
    // Turns a half on without reporting it.
    void setCurrent(int half);
    void setPrimaryColor(const QColor& color);
    QPushButton* half(int half) const { return m_halves[half]; }

signals:
    // The user turned a half on.
    void changed(int half);

private:
    void restyle();

    QPushButton* m_halves[2];
    int m_current = 0;
    QColor m_primary{0x11, 0x11, 0x11};
};

}  // namespace kerovane::ui

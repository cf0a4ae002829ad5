#pragma once

#include <QFrame>
#include <QLabel>

class QBoxLayout;

namespace kerovane::ui {

// The translucent rounded box that holds every part of a page, with a soft
// shadow under it. Its layout carries the shared padding.
class Panel : public QFrame {
    Q_OBJECT
public:
    enum class Direction { Vertical, Horizontal };
    explicit Panel(Direction direction = Direction::Vertical, QWidget* parent = nullptr);

    QBoxLayout* box() const { return m_box; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QBoxLayout* m_box;
};

// A label with one of the text roles of the style sheet.
QLabel* makeLabel(const QString& text, const char* role, QWidget* parent = nullptr);

// The red note that tells a closed year can only be consulted.
QLabel* makeDangerNote(const QString& text, QWidget* parent = nullptr);

}  // namespace kerovane::ui

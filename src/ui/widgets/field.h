#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace kerovane::ui {

// What every form field shares: its caption above the input, the focus ring
// around the input (the primary colour at 14 %, from the style sheet) and
// the prompt shown when a required value is missing.
class Field : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor ringColor READ ringColor WRITE setRingColor)
public:
    explicit Field(const QString& caption, QWidget* parent = nullptr);

    QString caption() const;
    QColor ringColor() const { return m_ringColor; }
    void setRingColor(const QColor& color);

    // Moves the keyboard focus to the input and tells that a value is needed.
    void showMissingValuePrompt();

    static constexpr int kRing = 4;

protected:
    // Places the input (or the row holding it) under the caption; `focusTarget`
    // is the widget whose focus draws the ring.
    void addInput(QWidget* input, QWidget* focusTarget);
    QVBoxLayout* column() const { return m_column; }

    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_caption;
    QVBoxLayout* m_column;
    QWidget* m_focusTarget = nullptr;
    QColor m_ringColor{17, 17, 17, 36};
};

// Wraps a widget that stands in a row of fields (a submit button) so that
// its bottom lines up with the inputs' bottom rather than their focus ring's.
QWidget* alignedWithInputs(QWidget* widget);

}  // namespace kerovane::ui

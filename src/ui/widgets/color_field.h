#pragma once

#include <QAbstractButton>

#include "common/json.h"
#include "ui/widgets/field.h"

class QLineEdit;

namespace kerovane::ui {

class Dialogs;

// The square of colour that opens the colour picker.
class ColorSwatch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ColorSwatch(QWidget* parent = nullptr);
    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    QSize sizeHint() const override { return {120, 46}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color{Qt::black};
};

// A caption, a colour picker and a text input editing the same colour text.
// The picker shows the value when it is # and six hexadecimal digits, black
// otherwise, and yields # and six lower-case digits; the text input yields
// whatever is typed.
class ColorField : public Field {
    Q_OBJECT
public:
    ColorField(const QString& label, Dialogs& dialogs, QWidget* parent = nullptr);

    void setValue(const Json& value);
    QString value() const;

    ColorSwatch* picker() const { return m_picker; }
    QLineEdit* input() const { return m_input; }

signals:
    void changed(const QString& value);

private:
    void show(const QString& value);
    void choose();

    Dialogs& m_dialogs;
    ColorSwatch* m_picker;
    QLineEdit* m_input;
};

}  // namespace kerovane::ui

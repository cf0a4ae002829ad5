#pragma once

#include "common/json.h"
#include "ui/widgets/field.h"

class QLineEdit;

namespace kerovane::ui {

enum class FieldType { Text, Number, Date, Password };

// A caption above a full-width input. `changed` gives the value at every
// keystroke: a number field the number written with a point ("12,5" typed
// gives "12.5"; empty when cleared; the text as typed while it is not a
// number), a date field the date as YYYY-MM-DD, or empty text while it holds
// no complete date.
class TextField : public Field {
    Q_OBJECT
public:
    explicit TextField(const QString& label, FieldType type = FieldType::Text, QWidget* parent = nullptr);

    // Shows a value without reporting a change; absent or null shows empty.
    void setValue(const Json& value);
    // The value as the change handler would give it.
    QString value() const;
    // What the input shows.
    QString text() const;
    // Empty when the field holds an acceptable value, else what is wrong with
    // it, naming the field (a number field holding "abc").
    QString problem() const;

    void setRequired(bool required) { m_required = required; }
    bool isRequired() const { return m_required; }
    void setPlaceholder(const QString& placeholder);
    // The increment of the arrow keys in a number field.
    void setStep(double step) { m_step = step; }

    FieldType type() const { return m_type; }
    QLineEdit* input() const { return m_input; }

signals:
    void changed(const QString& value);
    // Enter was pressed in the input.
    void submitted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stepBy(int steps);
    void showValidity();
    // The input with a button that opens a calendar beside it.
    QWidget* withCalendar();

    FieldType m_type;
    QLineEdit* m_input;
    bool m_required = false;
    double m_step = 1;
};

}  // namespace kerovane::ui

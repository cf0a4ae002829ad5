#pragma once

#include <QVariant>

#include <utility>
#include <vector>

#include "ui/widgets/field.h"

class QComboBox;

namespace kerovane::ui {

// A caption above a drop-down list of captioned values.
class SelectField : public Field {
    Q_OBJECT
public:
    using Option = std::pair<QString, QVariant>;  // caption, value

    explicit SelectField(const QString& label, QWidget* parent = nullptr);

    // Replaces the entries and shows `value` (the first entry when no entry
    // holds it), without reporting a change.
    void setOptions(const std::vector<Option>& options, const QVariant& value = {});
    // Shows the entry holding `value` without reporting a change.
    void setValue(const QVariant& value);
    QVariant value() const;
    int count() const;

    QComboBox* input() const { return m_input; }

signals:
    // The user chose another entry.
    void changed(const QVariant& value);

private:
    QComboBox* m_input;
    bool m_updating = false;
};

}  // namespace kerovane::ui

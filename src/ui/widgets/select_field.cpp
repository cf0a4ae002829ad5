/*
 * Keeps a combo box and reports a new selection through `changed`, unless `m_updating` says the
 * field itself is moving the index. `setOptions` and `setValue` raise that flag around their work;
 * an index set directly through `input()` is reported like a user's choice.
 */
#include "ui/widgets/select_field.h"

#include <QComboBox>

namespace kerovane::ui {

SelectField::SelectField(const QString& label, QWidget* parent) : Field(label, parent)
{
    m_input = new QComboBox(this);
    m_input->setObjectName(QStringLiteral("input"));
    // The width hint follows the minimum length of 6 characters, not the longest entry.
    m_input->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_input->setMinimumContentsLength(6);
    addInput(m_input, m_input);
    connect(m_input, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_updating)
            emit changed(value());
    });
}

void SelectField::setOptions(const std::vector<Option>& options, const QVariant& value)
{
    // A reload usually brings the same entries: rebuilding them would lay
    // the page out again for nothing.
    bool same = static_cast<int>(options.size()) == m_input->count();
    for (int i = 0; same && i < m_input->count(); ++i)
        same = m_input->itemText(i) == options[static_cast<size_t>(i)].first &&
               m_input->itemData(i) == options[static_cast<size_t>(i)].second;
    if (same) {
        setValue(value);
        return;
    }
    // `clear` and the first `addItem` both move the current index, and the flag keeps that from
    // being reported.
    m_updating = true;
    m_input->clear();
    for (const auto& [caption, optionValue] : options)
        m_input->addItem(caption, optionValue);
    m_updating = false;
    setValue(value);
}

void SelectField::setValue(const QVariant& value)
{
    m_updating = true;
    // When two entries hold the same value, the first one is shown.
    const int index = m_input->findData(value);
    m_input->setCurrentIndex(index >= 0 ? index : (m_input->count() > 0 ? 0 : -1));
    m_updating = false;
}

QVariant SelectField::value() const
{
    return m_input->currentData();
}

int SelectField::count() const
{
    return m_input->count();
}

}  // namespace kerovane::ui

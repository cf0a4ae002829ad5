/*
 * Two checkable buttons that behave as one choice held in m_current. A click goes through
 * setCurrent(), which checks one half and unchecks the other, and `changed` is emitted only when a
 * click really moves the choice, not when code calls setCurrent().
 */
#include "ui/widgets/two_way_switch.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace kerovane::ui {

TwoWaySwitch::TwoWaySwitch(const QString& first, const QString& second, QWidget* parent) : QFrame(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    const QString captions[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        auto* button = new QPushButton(captions[i], this);
        button->setAccessibleName(captions[i]);
        button->setCheckable(true);
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::StrongFocus);
        // A click on the half already checked makes Qt uncheck it; setCurrent() checks it again.
        // The comparison comes first because setCurrent() overwrites m_current.
        connect(button, &QPushButton::clicked, this, [this, i] {
            const bool changedHalf = i != m_current;
            setCurrent(i);
            if (changedHalf)
                emit changed(i);
        });
        layout->addWidget(button);
        m_halves[i] = button;
    }
    // Only after the loop, since setCurrent() uses both buttons.
    setCurrent(0);
}

void TwoWaySwitch::setCurrent(int half)
{
    // A number other than 1 selects the first half.
    m_current = half == 1 ? 1 : 0;
    for (int i = 0; i < 2; ++i)
        m_halves[i]->setChecked(i == m_current);
    restyle();
}

void TwoWaySwitch::setPrimaryColor(const QColor& color)
{
    if (color == m_primary)
        return;
    m_primary = color;
    restyle();
}

void TwoWaySwitch::restyle()
{
    // The focus padding is 2px smaller to offset the 2px border (6 + 2 = 8, 12 + 2 = 14), so the
    // halves do not shift.
    setStyleSheet(
        QStringLiteral("kerovane--ui--TwoWaySwitch { background: #e2e8f0; border-radius: 16px; }\n"
                       "kerovane--ui--TwoWaySwitch QPushButton { background: transparent; color: #334155; "
                       "border: none; border-radius: 12px; padding: 8px 14px; font-weight: 800; }\n"
                       "kerovane--ui--TwoWaySwitch QPushButton:checked { background: #ffffff; color: %1; }\n"
                       "kerovane--ui--TwoWaySwitch QPushButton:focus { border: 2px solid %1; padding: 6px 12px; }\n")
            .arg(m_primary.name()));
}

}  // namespace kerovane::ui

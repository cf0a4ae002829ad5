/*
 * Stacks a caption above an input and paints the focus ring itself, in the margin around the
 * input. A subclass hands over its input through addInput(), which also makes the field an event
 * filter on the focus target; focus, move and resize events then trigger a repaint. Until
 * addInput() has run there is no focus target, and both the ring and the prompt are skipped.
 */
#include "ui/widgets/field.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QVBoxLayout>

#include "ui/widgets/panel.h"

namespace kerovane::ui {

Field::Field(const QString& caption, QWidget* parent) : QWidget(parent)
{
    m_column = new QVBoxLayout(this);
    // Room for the focus ring on every side, so that no neighbour clips it.
    m_column->setContentsMargins(kRing, 0, kRing, kRing);
    m_column->setSpacing(6);
    m_caption = makeLabel(caption, "caption", this);
    m_caption->setObjectName(QStringLiteral("caption"));
    m_column->addWidget(m_caption);
}

QString Field::caption() const
{
    return m_caption->text();
}

void Field::setRingColor(const QColor& color)
{
    m_ringColor = color;
    update();
}

void Field::addInput(QWidget* input, QWidget* focusTarget)
{
    m_column->addWidget(input);
    m_focusTarget = focusTarget;
    focusTarget->installEventFilter(this);
    // With WheelFocus, a turn of the wheel would give the input the focus first, and the
    // hasFocus() test in eventFilter() would no longer hold the wheel back.
    if (focusTarget->focusPolicy() == Qt::WheelFocus)
        focusTarget->setFocusPolicy(Qt::StrongFocus);
    m_caption->setBuddy(focusTarget);
}

void Field::showMissingValuePrompt()
{
    if (!m_focusTarget)
        return;
    m_focusTarget->setFocus(Qt::OtherFocusReason);
    QToolTip::showText(m_focusTarget->mapToGlobal(QPoint(8, m_focusTarget->height())),
                       QStringLiteral("Veuillez renseigner ce champ."), m_focusTarget);
}

bool Field::eventFilter(QObject* watched, QEvent* event)
{
    // A select or spin box scrolled over while the page scrolls must not
    // change: the wheel changes it only once it has the focus, and otherwise
    // goes on to the page.
    if (watched == m_focusTarget && event->type() == QEvent::Wheel && !m_focusTarget->hasFocus() &&
        (qobject_cast<QComboBox*>(m_focusTarget) || qobject_cast<QAbstractSpinBox*>(m_focusTarget))) {
        // Returning true keeps the event from the input; ignoring it lets Qt pass it on to the
        // parent.
        event->ignore();
        return true;
    }
    if (watched == m_focusTarget && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut ||
                                     event->type() == QEvent::Move || event->type() == QEvent::Resize))
        update();
    return QWidget::eventFilter(watched, event);
}

void Field::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!m_focusTarget || !m_focusTarget->hasFocus() || !m_focusTarget->isVisible())
        return;
    // mapTo() is needed because the target may sit inside a row rather than directly in the field.
    const QRectF inner(m_focusTarget->mapTo(this, QPoint(0, 0)), m_focusTarget->size());
    const QRectF outer = inner.adjusted(-kRing, -kRing, kRing, kRing);
    QPainterPath ring;
    // The outer radius is 14 + 4 = 18, so the ring stays 4 pixels thick round the corners too.
    ring.addRoundedRect(outer, 14 + kRing, 14 + kRing);
    QPainterPath hole;
    hole.addRoundedRect(inner, 14, 14);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ring.subtracted(hole), m_ringColor);
}

QWidget* alignedWithInputs(QWidget* widget)
{
    auto* holder = new QWidget(widget->parentWidget());
    auto* layout = new QVBoxLayout(holder);
    // The same bottom margin as a field's column, with the stretch above pushing the widget down
    // onto it.
    layout->setContentsMargins(0, 0, 0, Field::kRing);
    layout->addStretch(1);
    layout->addWidget(widget);
    return holder;
}

}  // namespace kerovane::ui

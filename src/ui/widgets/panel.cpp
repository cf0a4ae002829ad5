#include "ui/widgets/panel.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include "ui/widgets/style.h"

namespace kerovane::ui {

namespace {
constexpr int kShadow = 6;  // room kept under the box for its shadow
constexpr int kRadius = 26;
}  // namespace

Panel::Panel(Direction direction, QWidget* parent) : QFrame(parent)
{
    setProperty("panel", true);
    m_box = new QBoxLayout(direction == Direction::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
    // The style sheet keeps kShadow pixels free under the box for the shadow.
    m_box->setContentsMargins(kPanelPadding, kPanelPadding, kPanelPadding, kPanelPadding);
    m_box->setSpacing(12);
}

void Panel::paintEvent(QPaintEvent* event)
{
    // A soft shadow: a few widening translucent outlines under the box,
    // cheaper than a graphics effect on a panel full of widgets.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -kShadow - 0.5);
    QPainterPath inside;
    inside.addRoundedRect(box, kRadius, kRadius);
    // Only what lies outside the box: the box itself is translucent.
    for (int i = 1; i <= kShadow; ++i) {
        QPainterPath ring;
        ring.addRoundedRect(box.adjusted(0, i * 0.5, 0, i), kRadius, kRadius);
        painter.fillPath(ring.subtracted(inside), QColor(15, 23, 42, 10));
    }
    painter.end();
    QFrame::paintEvent(event);
}

QLabel* makeLabel(const QString& text, const char* role, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setProperty("role", QString::fromLatin1(role));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* makeDangerNote(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setProperty("note", QStringLiteral("danger"));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QStringLiteral("closedYearNote"));
    return label;
}

}  // namespace kerovane::ui

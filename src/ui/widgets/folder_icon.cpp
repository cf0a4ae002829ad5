/*
 * Paints a folder from coordinates that are fractions of the widget's fixed size, so the drawing
 * follows the size given to the constructor; at 36, the tab starts near (2, 8).
 */
#include "ui/widgets/folder_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace kerovane::ui {

FolderIcon::FolderIcon(int size, QWidget* parent) : QWidget(parent)
{
    setFixedSize(size, size);
}

void FolderIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = width();
    const qreal h = height();
    // The tab and back of the folder, then its front flap.
    QPainterPath back;
    back.moveTo(w * 0.06, h * 0.22);
    back.lineTo(w * 0.38, h * 0.22);
    back.lineTo(w * 0.46, h * 0.31);
    back.lineTo(w * 0.94, h * 0.31);
    back.lineTo(w * 0.94, h * 0.84);
    back.lineTo(w * 0.06, h * 0.84);
    back.closeSubpath();
    painter.fillPath(back, QColor(0xe0, 0xa1, 0x1b));
    QPainterPath front;
    // The flap ends at 0.38 + 0.46 = 0.84, level with the back, and leaves the back's strip above
    // 0.38 in sight.
    front.addRoundedRect(QRectF(w * 0.06, h * 0.38, w * 0.88, h * 0.46), w * 0.06, w * 0.06);
    QLinearGradient fill(0, h * 0.38, 0, h * 0.84);
    fill.setColorAt(0, QColor(0xfc, 0xd3, 0x4d));
    fill.setColorAt(1, QColor(0xf5, 0xb3, 0x1f));
    painter.fillPath(front, fill);
}

}  // namespace kerovane::ui

/*
 * Draws one report card at a fixed scale into a cached image, then paints that image with a shadow
 * and a frame. Each setter ends in changed(), which drops the image and resizes the widget; the
 * next paint event renders it again through renderPage(). Without a card the widget keeps its size
 * but paints nothing.
 */
#include "ui/widgets/card_page_view.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "bulletins/bulletin_document.h"
#include "ui/widgets/painter_canvas.h"

namespace kerovane::ui {

namespace {

// Room kept to the right of and below the page, in pixels; sizeHint() adds it so the shadow is not
// cut off.
constexpr int kShadow = 8;

}  // namespace

CardPageView::CardPageView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("cardPageView"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    changed();
}

void CardPageView::setCard(Json bulletin, Json school, Json settings, double classAverage, double bestAverage)
{
    m_bulletin = std::move(bulletin);
    m_school = std::move(school);
    m_settings = std::move(settings);
    m_classAverage = classAverage;
    m_bestAverage = bestAverage;
    m_hasCard = true;
    changed();
}

void CardPageView::clear()
{
    // The settings stay, so the empty widget keeps the size of the last paper format.
    m_hasCard = false;
    m_bulletin = Json();
    m_school = Json();
    changed();
}

void CardPageView::setPixelsPerMillimetre(double scale)
{
    m_scale = scale;
    changed();
}

QSize CardPageView::pageSize() const
{
    const QSizeF page = PainterCanvas::pagePixels(bulletins::bulletinPaperSize(m_settings), m_scale);
    // Rounded up so that no part of the page is lost: 793.7 × 1122.5 pixels becomes 794 × 1123.
    return {static_cast<int>(std::ceil(page.width())), static_cast<int>(std::ceil(page.height()))};
}

QSize CardPageView::sizeHint() const
{
    return pageSize() + QSize(kShadow, kShadow);
}

QSize CardPageView::minimumSizeHint() const
{
    return sizeHint();
}

void CardPageView::changed()
{
    m_picture = QImage();
    // The size depends on the paper format and the scale, so it must be set again after either
    // changes.
    setFixedSize(sizeHint());
    update();
}

QImage CardPageView::renderPage(qreal devicePixelRatio) const
{
    if (!m_hasCard)
        return {};
    // At a ratio of 2, a 794 × 1123 page gets 1588 × 2246 real pixels, while the painter goes on
    // working in the 794 × 1123 coordinates.
    QImage picture(pageSize() * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PainterCanvas canvas(painter, bulletins::bulletinPaperSize(m_settings), m_scale);
    // The same call the printed card is made with: one card, its class size
    // and best average as the page set them.
    bulletins::drawBulletinDocument(canvas, Json::array({m_bulletin}), m_school, m_settings, m_classAverage,
                                    m_bestAverage);
    return picture;
}

void CardPageView::paintEvent(QPaintEvent*)
{
    if (!m_hasCard)
        return;
    // The ratio changes when the window moves to a screen of another density; the old image would
    // then look blurred.
    if (m_picture.isNull() || m_picture.devicePixelRatio() != devicePixelRatioF())
        m_picture = renderPage(devicePixelRatioF());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF page(QPointF(0, 0), QSizeF(pageSize()));
    // Four faint layers, shifted from (0.5, 1) to (2, 4), overlap to make the shadow darker near
    // the page.
    for (int i = 1; i <= kShadow / 2; ++i) {
        QPainterPath shadow;
        shadow.addRect(page.translated(i * 0.5, i));
        painter.fillPath(shadow, QColor(15, 23, 42, 12));
    }
    painter.drawImage(QPointF(0, 0), m_picture);
    painter.setPen(QPen(QColor(0xcb, 0xd5, 0xe1), 1));
    // The half-pixel inset puts the one-pixel line exactly on the page's outer pixels.
    painter.drawRect(page.adjusted(0.5, 0.5, -0.5, -0.5));
}

}  // namespace kerovane::ui

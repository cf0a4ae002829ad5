/*
 * Shows a report card in one of two ways, fixed at construction. With Sizing::Exact the widget
 * takes the page's size at screen scale and paints from a cached image; otherwise the page is
 * fitted to the widget and drawn afresh at each paint. Both go through drawCard(), which differs
 * only in the scale it is given. The setters all end in changed(), which drops the cached image
 * and resizes in the exact case, then asks for a repaint.
 */
#include "ui/widgets/card_view.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "bulletins/bulletin_document.h"
#include "bulletins/bulletin_page.h"
#include "pdf/paper.h"
#include "ui/widgets/painter_canvas.h"

namespace kerovane::ui {

namespace {

// Every paper size of the settings is an ISO one: height = width × √2.
constexpr double kPageRatio = 1.41421356;
// Each sizing has its own shadow margin, and the size hints and the painting must use the same
// one, or the page and its shadow no longer fit the widget.
constexpr int kExactShadow = 8;
constexpr int kFitShadow = 6;
const QColor kFrame(0xcb, 0xd5, 0xe1);

}  // namespace

CardView::CardView(Sizing sizing, QWidget* parent) : QWidget(parent), m_sizing(sizing)
{
    if (sizing == Sizing::Exact) {
        setObjectName(QStringLiteral("cardPageView"));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    } else {
        setObjectName(QStringLiteral("cardPreview"));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        setAccessibleName(QStringLiteral("Aperçu du bulletin"));
    }
    // Gives an exact view its fixed size before any card is set, from the default settings.
    changed();
}

void CardView::setCard(Json bulletin, Json school, double classAverage, double bestAverage)
{
    m_bulletin = std::move(bulletin);
    m_school = std::move(school);
    m_classAverage = classAverage;
    m_bestAverage = bestAverage;
    m_hasCard = true;
    changed();
}

void CardView::setSettings(Json settings)
{
    m_settings = std::move(settings);
    changed();
}

void CardView::clear()
{
    m_hasCard = false;
    // Empty objects rather than nulls: the fitted drawing does not look at m_hasCard and goes on
    // reading these members. The settings are kept, and with them the paper format.
    m_bulletin = Json::object();
    m_school = Json::object();
    changed();
}

QSize CardView::pageSize() const
{
    const QSizeF page = PainterCanvas::pagePixels(bulletins::bulletinPaperSize(m_settings), kScreenPixelsPerMillimetre);
    // Rounded up so that a fraction of a pixel at the right or bottom edge is not cut off.
    return {static_cast<int>(std::ceil(page.width())), static_cast<int>(std::ceil(page.height()))};
}

int CardView::heightForWidth(int width) const
{
    // Used for the fitted sizing: a width of 160 leaves a page 154 wide and 218 high, so 224 with
    // the shadow.
    return static_cast<int>(std::lround((width - kFitShadow) * kPageRatio)) + kFitShadow;
}

QSize CardView::sizeHint() const
{
    if (m_sizing == Sizing::Exact)
        return pageSize() + QSize(kExactShadow, kExactShadow);
    return {340, heightForWidth(340)};
}

QSize CardView::minimumSizeHint() const
{
    // An exact view cannot shrink, as a smaller widget would cut the page.
    if (m_sizing == Sizing::Exact)
        return sizeHint();
    return {160, heightForWidth(160)};
}

void CardView::changed()
{
    // Only the exact sizing has an image to drop and a size that follows the paper format; a
    // fitted view leaves its size to the layout.
    if (m_sizing == Sizing::Exact) {
        m_picture = QImage();
        setFixedSize(sizeHint());
    }
    update();
}

void CardView::drawCard(QPainter& painter, double pixelsPerMillimetre) const
{
    PainterCanvas canvas(painter, bulletins::bulletinPaperSize(m_settings), pixelsPerMillimetre);
    bulletins::drawBulletinPage(canvas, m_bulletin, m_school, m_settings, m_classAverage, m_bestAverage);
}

QImage CardView::renderPage(qreal devicePixelRatio) const
{
    // A null image tells the caller that there is no card.
    if (!m_hasCard)
        return {};
    // The image has real screen pixels, but setDevicePixelRatio() lets the card be drawn in
    // logical ones, so the same scale serves every density.
    QImage picture(pageSize() * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawCard(painter, kScreenPixelsPerMillimetre);
    return picture;
}

void CardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_sizing == Sizing::Exact)
        paintExact(painter);
    else
        paintFit(painter);
}

void CardView::paintExact(QPainter& painter)
{
    if (!m_hasCard)
        return;
    // Scrolling or uncovering the widget reuses the image. It is rendered again only after
    // changed() or when the screen's density differs, and m_draws counts these renderings, not the
    // paint events.
    if (m_picture.isNull() || m_picture.devicePixelRatio() != devicePixelRatioF()) {
        m_picture = renderPage(devicePixelRatioF());
        ++m_draws;
    }
    const QRectF page(QPointF(0, 0), QSizeF(pageSize()));
    // The offsets grow to (2, 4), well within the margin that sizeHint() adds.
    for (int i = 1; i <= kExactShadow / 2; ++i) {
        QPainterPath shadow;
        shadow.addRect(page.translated(i * 0.5, i));
        painter.fillPath(shadow, QColor(15, 23, 42, 12));
    }
    painter.drawImage(QPointF(0, 0), m_picture);
    painter.setPen(QPen(kFrame, 1));
    // Inset by half a pixel so the line falls on whole pixels inside the page.
    painter.drawRect(page.adjusted(0.5, 0.5, -0.5, -0.5));
}

void CardView::paintFit(QPainter& painter)
{
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The largest page that fits, centred, with a soft shadow under it.
    const double available = std::min<double>(width() - kFitShadow, (height() - kFitShadow) / kPageRatio);
    // A widget no larger than the shadow margin has no room for a page.
    if (available <= 0)
        return;
    // The page is centred across the width left beside the shadow but stays at the top, so spare
    // height is left below it.
    const QRectF page((width() - kFitShadow - available) / 2, 0, available, available * kPageRatio);
    for (int i = kFitShadow; i > 0; --i) {
        QPainterPath shadow;
        shadow.addRoundedRect(page.translated(i / 2.0, i), 4, 4);
        painter.fillPath(shadow, QColor(15, 23, 42, 10));
    }
    // The card is drawn from its own top left corner and clipped to the page; the frame afterwards
    // needs the widget's coordinates back.
    painter.save();
    painter.setClipRect(page);
    painter.translate(page.topLeft());
    const pdf::PaperSize paper = bulletins::bulletinPaperSize(m_settings);
    // Dividing by the page's width at scale 1 gives the scale that makes the card fill the page
    // rectangle exactly in width.
    drawCard(painter, page.width() / PainterCanvas::pagePixels(paper, 1.0).width());
    painter.restore();
    painter.setPen(QPen(kFrame, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(page);
    // With no cached image here, each completed paint counts as a drawing.
    ++m_draws;
}

}  // namespace kerovane::ui

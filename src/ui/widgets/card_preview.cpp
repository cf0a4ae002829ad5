/*
 * Draws a report card scaled to whatever room the widget has. The setters store the data and ask
 * for a repaint; paintEvent() then finds the largest page that fits, draws a shadow, the card and
 * a frame, and counts the drawing. No image is kept, so each paint event runs the whole page
 * drawing again.
 */
#include "ui/widgets/card_preview.h"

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
// Pixels kept free to the right of and below the page for its shadow; the size computations take
// it off before applying the page ratio and add it back after.
constexpr int kShadow = 6;

}  // namespace

CardPreview::CardPreview(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("cardPreview"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setAccessibleName(QStringLiteral("Aperçu du bulletin"));
}

void CardPreview::setCard(Json bulletin, Json school, double classAverage, double bestAverage)
{
    m_bulletin = std::move(bulletin);
    m_school = std::move(school);
    m_classAverage = classAverage;
    m_bestAverage = bestAverage;
    update();
}

void CardPreview::setSettings(Json settings)
{
    m_settings = std::move(settings);
    update();
}

int CardPreview::heightForWidth(int width) const
{
    // For a width of 340, the page is 334 wide and 472 high, which gives 478 with the shadow.
    return static_cast<int>(std::lround((width - kShadow) * kPageRatio)) + kShadow;
}

QSize CardPreview::sizeHint() const
{
    return {340, heightForWidth(340)};
}

QSize CardPreview::minimumSizeHint() const
{
    return {160, heightForWidth(160)};
}

void CardPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The largest page that fits, centred, with a soft shadow under it.
    const double available = std::min<double>(width() - kShadow, (height() - kShadow) / kPageRatio);
    if (available <= 0)
        return;
    // In a 406 × 306 widget the height decides: 300 / 1.414 leaves a page about 212 wide, starting
    // at x = 94.
    const QRectF page((width() - kShadow - available) / 2, 0, available, available * kPageRatio);
    for (int i = kShadow; i > 0; --i) {
        QPainterPath shadow;
        shadow.addRoundedRect(page.translated(i / 2.0, i), 4, 4);
        painter.fillPath(shadow, QColor(15, 23, 42, 10));
    }
    // The clip and the shifted origin serve the card alone; restore() brings back widget
    // coordinates for the frame.
    painter.save();
    painter.setClipRect(page);
    painter.translate(page.topLeft());
    const pdf::PaperSize paper = bulletins::bulletinPaperSize(m_settings);
    // The scale is the page's width on screen over its width at scale 1: a 420-pixel page on paper
    // 210 wide gives 2.
    PainterCanvas canvas(painter, paper, page.width() / PainterCanvas::pagePixels(paper, 1.0).width());
    bulletins::drawBulletinPage(canvas, m_bulletin, m_school, m_settings, m_classAverage, m_bestAverage);
    painter.restore();
    painter.setPen(QPen(QColor(0xcb, 0xd5, 0xe1), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(page);
    // Reached only after a full drawing; a widget too small for a page returns earlier and is not
    // counted.
    ++m_draws;
}

}  // namespace kerovane::ui

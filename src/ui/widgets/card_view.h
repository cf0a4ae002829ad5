#pragma once

#include <QImage>
#include <QWidget>

#include "common/json.h"

namespace kerovane::ui {

// One report card on the screen, drawn by the card's own page drawing
// through PainterCanvas: what the PDF of that card holds with the settings
// given, so the screen and the paper cannot differ. Two sizes:
// - Exact: the page at its real size (96 pixels to the inch), the widget as
//   large as the page; drawn once per change and
//   kept as a picture, so scrolling costs nothing;
// - Fit: the largest page the widget holds, its height following its width;
//   redrawn at the next frame after any change.
class CardView : public QWidget {
    Q_OBJECT
public:
    enum class Sizing { Exact, Fit };
    static constexpr double kScreenPixelsPerMillimetre = 96.0 / 25.4;

    explicit CardView(Sizing sizing, QWidget* parent = nullptr);

    // The card: one Bulletin of a set (with its classSize), the school of the
    // heading and the class figures of the summary (0 prints empty).
    void setCard(Json bulletin, Json school, double classAverage, double bestAverage);
    // The settings drawn with (the paper format among them): normalised, or
    // a form's values as typed.
    void setSettings(Json settings);
    // Shows nothing.
    void clear();

    bool hasCard() const { return m_hasCard; }
    const Json& settings() const { return m_settings; }
    const Json& bulletin() const { return m_bulletin; }
    // How many times the card was drawn (a redraw shows in it).
    int drawCount() const { return m_draws; }

    bool hasHeightForWidth() const override { return m_sizing == Sizing::Fit; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The page as drawn now at the Exact size (null without a card), for tests.
    QImage renderPage(qreal devicePixelRatio = 1.0) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize pageSize() const;
    void changed();
    void paintExact(QPainter& painter);
    void paintFit(QPainter& painter);
    // Draws the card with its top left corner at the painter's origin.
    void drawCard(QPainter& painter, double pixelsPerMillimetre) const;

    Sizing m_sizing;
    bool m_hasCard = false;
    Json m_bulletin = Json::object();
    Json m_school = Json::object();
    Json m_settings = Json::object();
    double m_classAverage = 0;
    double m_bestAverage = 0;
    QImage m_picture;  // Exact: the page drawn, at the screen's density
    int m_draws = 0;
};

}  // namespace kerovane::ui

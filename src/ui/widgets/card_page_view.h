#pragma once

#include <QImage>
#include <QWidget>

#include "common/json.h"

namespace kerovane::ui {

// One report card exactly as it prints: the page drawing itself, painted on
// the screen through PainterCanvas at the page's real size (96 pixels to the
// inch unless told otherwise), in the paper format of the settings. Drawn
// once per change and kept as a picture, so scrolling costs nothing.
class CardPageView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kScreenPixelsPerMillimetre = 96.0 / 25.4;

    explicit CardPageView(QWidget* parent = nullptr);

    // The card of `bulletin` with the set's school and averages; `settings`
    // are those it is printed with (the chosen paper format included).
    void setCard(Json bulletin, Json school, Json settings, double classAverage, double bestAverage);
    // Shows nothing.
    void clear();
    void setPixelsPerMillimetre(double scale);

    bool hasCard() const { return m_hasCard; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The page as drawn now (null without a card), for tests.
    QImage renderPage(qreal devicePixelRatio = 1.0) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize pageSize() const;
    void changed();

    bool m_hasCard = false;
    Json m_bulletin;
    Json m_school;
    Json m_settings;
    double m_classAverage = 0;
    double m_bestAverage = 0;
    double m_scale = kScreenPixelsPerMillimetre;
    QImage m_picture;  // the page drawn, at the screen's density
};

}  // namespace kerovane::ui

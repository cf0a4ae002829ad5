#pragma once

#include <QWidget>

#include "common/json.h"

namespace kerovane::ui {

// One report card drawn by the PDF's own page drawing, scaled to the
// widget: what the PDF of that card holds with the settings given. Redrawn
// at the next frame after any change.
class CardPreview : public QWidget {
    Q_OBJECT
public:
    explicit CardPreview(QWidget* parent = nullptr);

    // The card: one Bulletin of a set (with its classSize), the school of the
    // heading and the class figures of the summary (0 prints empty).
    void setCard(Json bulletin, Json school, double classAverage, double bestAverage);
    // The settings drawn with: normalised, or a form's values as typed.
    void setSettings(Json settings);

    const Json& settings() const { return m_settings; }
    const Json& bulletin() const { return m_bulletin; }
    // How many times the card was drawn (a redraw shows in it).
    int drawCount() const { return m_draws; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Json m_bulletin = Json::object();
    Json m_school = Json::object();
    Json m_settings = Json::object();
    double m_classAverage = 0;
    double m_bestAverage = 0;
    int m_draws = 0;
};

}  // namespace kerovane::ui

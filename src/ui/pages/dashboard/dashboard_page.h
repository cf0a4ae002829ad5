#pragma once

#include <QPushButton>

#include <array>

#include "ui/frame/page.h"

class QLabel;

namespace kerovane::ui {

class Panel;
class ResponsiveGrid;

// The overview: the hero panel, the four statistic cards, the active year
// and the demonstration data.
class DashboardPage : public Page {
    Q_OBJECT
public:
    explicit DashboardPage(PageHost& host, QWidget* parent = nullptr);

    void showState(const actions::WindowState& state) override;
    void setLayoutMode(LayoutMode mode) override;

    // What "Ajouter données démo" does.
    void addDemoData();

private:
    Panel* m_hero;
    ResponsiveGrid* m_cards;
    std::array<QLabel*, 4> m_figures{};
    QLabel* m_yearLine;
};

}  // namespace kerovane::ui

#pragma once

#include <QColor>
#include <QString>

#include "common/json.h"

namespace kerovane::ui {

// The two settings colours that the interface follows.
struct Theme {
    QColor primary{0x11, 0x11, 0x11};
    QColor secondary{0x66, 0x66, 0x66};

    bool operator==(const Theme& other) const = default;
};

// A colour text of the settings: #RRGGBB, or #RGB with each digit doubled;
// anything else gives nothing.
std::optional<QColor> parseColor(const Json& value);

// The theme of saved settings. A colour that is not a colour falls back to
// its default, so a stray text never breaks the window's look.
Theme themeFromSettings(const Json& settings);

// The window's whole look in one style sheet: gradients, panels, inputs,
// the button kinds and sizes, tables, the toast. Set once on the frame and
// again only when the theme changes.
QString buildStyleSheet(const Theme& theme);

// Spacing shared by the frame and every page.
inline constexpr int kPanelPadding = 22;
inline constexpr int kPageSpacing = 18;
inline constexpr int kGridGap = 14;

}  // namespace kerovane::ui

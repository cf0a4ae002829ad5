#pragma once

namespace kerovane::ui {

// The three arrangements of the window, chosen by its width.
enum class LayoutMode {
    Wide,  // above 1100 px: sidebar on the left
    Medium,  // 1100 px or less: sidebar above, two columns of navigation
    Narrow,  // 700 px or less: one column everywhere, tighter padding
};

inline constexpr int kMediumMaxWidth = 1100;
inline constexpr int kNarrowMaxWidth = 700;

inline LayoutMode layoutModeForWidth(int width)
{
    if (width <= kNarrowMaxWidth)
        return LayoutMode::Narrow;
    if (width <= kMediumMaxWidth)
        return LayoutMode::Medium;
    return LayoutMode::Wide;
}

// How many columns a grid of three (settings, school, pupil form) or four
// (statistic cards) shows in a mode.
inline int gridColumns(LayoutMode mode, int wideColumns)
{
    switch (mode) {
    case LayoutMode::Wide:
        return wideColumns;
    case LayoutMode::Medium:
        return 2;
    case LayoutMode::Narrow:
        return 1;
    }
    return 1;
}

}  // namespace kerovane::ui

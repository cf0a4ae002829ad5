#pragma once

class QWidget;

namespace kerovane::ui {

// Keeps the mouse wheel from changing a select the pointer merely passes
// over while the page scrolls: the select takes the focus only by a click or
// Tab, and the wheel changes it only while it has the focus; otherwise the
// wheel scrolls the page.
void ignoreWheelUnlessFocused(QWidget* widget);

}  // namespace kerovane::ui

#pragma once

#include <QPushButton>

namespace kerovane::ui {

enum class ButtonKind { Plain, Primary, Ghost, Danger };
enum class ButtonSize { Small, Normal, Big };

// A push button of one of the shared kinds and sizes; the style sheet draws
// it from these two properties.
QPushButton* makeButton(const QString& text, ButtonKind kind, ButtonSize size = ButtonSize::Normal,
                        const QString& objectName = {}, QWidget* parent = nullptr);

}  // namespace kerovane::ui

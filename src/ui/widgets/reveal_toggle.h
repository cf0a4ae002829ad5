#pragma once

class QLineEdit;
class QToolButton;
class QWidget;

namespace kerovane::ui {

// Masks a secret input (a closure code, a recovery answer) and puts beside it
// a button "Afficher" that shows it in clear while pressed down ("Masquer"
// then hides it again). Returns the row holding both, to place instead of
// the input.
QWidget* withRevealToggle(QLineEdit* input, QWidget* parent);

}  // namespace kerovane::ui

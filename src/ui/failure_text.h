#pragma once

#include <QString>

namespace kerovane::ui {

// What the window says of a failed request: the database's refusals that a
// user can cause, said in French; anything else as it was received. The
// router's own answers stay as they are for scripts; only the window words
// them for a person.
QString failureText(const QString& error);

}  // namespace kerovane::ui

#pragma once

#include <QString>

namespace kerovane::ui {

// The one-line credit at the foot of the window, with the current
// four-digit year.
QString creditLine();

}  // namespace kerovane::ui

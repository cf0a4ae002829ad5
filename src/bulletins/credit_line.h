#pragma once

#include <string>

namespace kerovane::bulletins {

// The one-line credit printed at the foot of every bulletin page and of the
// main window, with the current four-digit year.
std::string creditLine();

}  // namespace kerovane::bulletins

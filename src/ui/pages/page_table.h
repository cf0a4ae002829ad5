#pragma once

#include <array>

#include "ui/frame/page_entry.h"

namespace kerovane::ui {

// The twelve pages, in the order of the navigation: the one table that says
// which pages exist, what the navigation calls them and how each is built.
extern const std::array<PageEntry, 12> kPages;

}  // namespace kerovane::ui

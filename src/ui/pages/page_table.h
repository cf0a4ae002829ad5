#pragma once

#include <QString>

#include <array>

namespace kerovane::ui {

class Page;
class PageHost;

struct PageEntry {
    const char* key;
    const char* caption;  // the navigation button's text (UTF-8)
    Page* (*create)(PageHost& host);
};

// The twelve pages, in the order of the navigation: the one table that says
// which pages exist, what the navigation calls them and how each is built.
extern const std::array<PageEntry, 12> kPages;

// The entry of `key`, or null for a key that names no page.
const PageEntry* findPage(const QString& key);

inline bool isPageKey(const QString& key)
{
    return findPage(key) != nullptr;
}

}  // namespace kerovane::ui

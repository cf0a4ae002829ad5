#pragma once

#include <QString>

#include <span>

namespace kerovane::ui {

class Page;
class PageHost;

struct PageEntry {
    const char* key;
    const char* caption;  // the navigation button's text (UTF-8)
    Page* (*create)(PageHost& host);
};

// The pages the frame offers, in the order of the navigation. The frame is
// handed its table by whoever builds it, so that it never includes a page.
using PageTable = std::span<const PageEntry>;

// The entry of `key`, or null for a key that names no page.
inline const PageEntry* findPage(PageTable pages, const QString& key)
{
    for (const PageEntry& page : pages) {
        if (key == QLatin1String(page.key))
            return &page;
    }
    return nullptr;
}

}  // namespace kerovane::ui

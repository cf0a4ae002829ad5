#pragma once

#include <QString>

namespace kerovane::ui {

class Page;
class PageHost;

// A new page for a key of the page table.
Page* createPage(const QString& key, PageHost& host);

}  // namespace kerovane::ui

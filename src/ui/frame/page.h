#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

#include "common/json.h"
#include "ui/frame/layout_mode.h"

class QVBoxLayout;

namespace kerovane::ui {

class Dialogs;
class PhotoCache;
class Backend;

// What the frame hands every page.
class PageHost {
public:
    virtual ~PageHost() = default;

    // The last Snapshot merged over the defaults (the defaults alone until a
    // load has succeeded).
    virtual const Json& state() const = 0;
    // The same, shared, for models that keep rows of it.
    virtual std::shared_ptr<const Json> sharedState() const = 0;
    // Reloads the Snapshot.
    virtual void load() = 0;
    // The same; `done` runs once the load has ended, whatever its outcome,
    // unless `context` is gone by then.
    virtual void load(QObject* context, std::function<void()> done) = 0;
    // Shows the text in the toast for 3800 ms.
    virtual void notify(const QString& text) = 0;
    // Shows the page of that key, as its navigation button does.
    virtual void setPage(const QString& key) = 0;

    virtual Backend& backend() = 0;
    virtual Dialogs& dialogs() = 0;
    virtual PhotoCache& photoCache() = 0;
    virtual LayoutMode layoutMode() const = 0;
};

// One page of the frame: a vertical stack of a title and panels, drawn from
// the host's state. A page is created afresh each time it is opened.
class Page : public QWidget {
    Q_OBJECT
public:
    explicit Page(PageHost& host, QWidget* parent = nullptr);

    // A new Snapshot has arrived (also called once right after creation):
    // redraw from it, keeping the page's own selections.
    virtual void showState(const Json& state) = 0;
    // The window changed arrangement.
    virtual void setLayoutMode(LayoutMode mode) { (void)mode; }

protected:
    PageHost& host() const { return m_host; }
    QVBoxLayout* stack() const { return m_stack; }
    bool yearClosed() const;

private:
    PageHost& m_host;
    QVBoxLayout* m_stack;
};

}  // namespace kerovane::ui

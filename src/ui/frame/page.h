#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "actions/router.h"
#include "actions/window_state.h"
#include "common/json.h"
#include "ui/frame/layout_mode.h"

class QVBoxLayout;

namespace kerovane::ui {

class Dialogs;
class Form;
class PhotoCache;
class StudentPhotos;
class Backend;

// What a page opened from another is asked to show first: a class and a
// period, each empty when the opening page has no opinion.
struct PageFocus {
    QString classId;
    QString period;
};

// What the frame hands every page.
class PageHost {
public:
    virtual ~PageHost() = default;

    // The last state loaded (the defaults alone until a load has succeeded).
    virtual const actions::WindowState& state() const = 0;
    // The same, shared, for models that keep rows of it.
    virtual std::shared_ptr<const actions::WindowState> sharedState() const = 0;
    // Reloads the window state.
    virtual void load() = 0;
    // The same; `done` runs once the load has ended, whatever its outcome,
    // unless `context` is gone by then.
    virtual void load(QObject* context, std::function<void()> done) = 0;
    // Shows the text in the toast for 3800 ms.
    virtual void notify(const QString& text) = 0;
    // The same in the toast's danger style: something the user asked for
    // did not happen.
    virtual void notifyFailure(const QString& text) = 0;
    // Like notify, the text followed by a button `actionCaption` that runs
    // `action` (open the folder of a file just saved, say).
    virtual void notifyWithAction(const QString& text, const QString& actionCaption, std::function<void()> action) = 0;
    // Shows the page of that key, as its navigation button does.
    virtual void setPage(const QString& key) = 0;
    // The same, the page asked to show `focus` first (a finding of the
    // class check opens the grades of that class and period, say).
    virtual void openPageOn(const QString& key, const PageFocus& focus) = 0;
    // The focus asked for the page being built, once: the next call, and a
    // page opened from the navigation, get none.
    virtual std::optional<PageFocus> takePageFocus() = 0;
    // Scrolls the page so that `widget` is in view.
    virtual void ensureVisible(QWidget* widget) = 0;

    virtual Backend& backend() = 0;
    virtual Dialogs& dialogs() = 0;
    virtual PhotoCache& photoCache() = 0;
    virtual StudentPhotos& studentPhotos() = 0;
    virtual LayoutMode layoutMode() const = 0;
};

// One page of the frame: a vertical stack of a title and panels, drawn from
// the host's state. A page is created afresh each time it is opened.
class Page : public QWidget {
    Q_OBJECT
public:
    explicit Page(PageHost& host, QWidget* parent = nullptr);

    // A new window state has arrived (also called once right after creation):
    // redraw from it, keeping the page's own selections.
    virtual void showState(const actions::WindowState& state) = 0;
    // The window changed arrangement.
    virtual void setLayoutMode(LayoutMode mode) { (void)mode; }

    // How many things typed on the page are not saved yet (an input being
    // typed in counts): what leaving the page, reloading or closing the
    // window would drop. None by default.
    virtual int unsavedChanges() { return 0; }
    // Before dropping unsaved changes: asks whether to abandon them. True
    // when there are none or the user agreed.
    bool mayDropUnsavedChanges();

    // The window's keyboard commands, answered by the page when it has
    // something to do with them: Ctrl+S saves the page's form, Ctrl+F goes
    // to its search, Escape leaves the edit in progress.
    virtual void saveForm() { }
    virtual void focusSearch() { }
    virtual void cancelEdit() { }

protected:
    PageHost& host() const { return m_host; }
    QVBoxLayout* stack() const { return m_stack; }
    bool yearClosed() const;

    enum class Change { Edit, Deletion };
    // While the active year is closed, says in the toast that the change is
    // impossible and answers true: the caller sends nothing.
    bool refuseInClosedYear(Change change);

    // Sends a change. On success: the toast shows `success`, `after` runs
    // (it empties a form, say), and the state is reloaded. On failure the
    // toast shows why, in French, and the page stays as it was.
    void submitChange(actions::ActionRequest request, const QString& success, std::function<void()> after = {});

    // Asks `question` (with `detail` under it, naming what goes), and on a
    // yes deletes through `path` as submitChange does.
    void confirmAndDelete(const QString& question, const QString& detail, std::string path, const QString& success);

    // What the toast says of a failed request.
    void showFailure(const QString& error);

    // A form of this page: a value it refuses (text in a number field) is
    // said in the toast.
    Form* makeForm();

    // A record is being edited in `form`: brings it into view and puts the
    // focus in its first field.
    void beginEdit(QWidget* form, QWidget* firstField);

private:
    PageHost& m_host;
    QVBoxLayout* m_stack;
};

}  // namespace kerovane::ui

#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

#include "common/json.h"
#include "ui/frame/page.h"
#include "ui/frame/page_entry.h"
#include "ui/widgets/photo_cache.h"
#include "ui/widgets/style.h"

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace kerovane::ui {

class Sidebar;
class TopBar;

// The one screen of the application: the sidebar, the main column (top bar,
// page area, credit line) and the toast. It owns the only copy of the
// window state, reloads it on demand and decides which page is shown.
class AppFrame : public QWidget, public PageHost {
    Q_OBJECT
public:
    static constexpr int kToastMilliseconds = 3800;

    AppFrame(Backend& backend, Dialogs& dialogs, PageTable pages, QWidget* parent = nullptr);
    ~AppFrame() override;

    // PageHost
    const actions::WindowState& state() const override { return *m_state; }
    std::shared_ptr<const actions::WindowState> sharedState() const override { return m_state; }
    void load() override;
    void load(QObject* context, std::function<void()> done) override;
    void notify(const QString& text) override;
    void notifyFailure(const QString& text) override;
    void notifyWithAction(const QString& text, const QString& actionCaption, std::function<void()> action) override;
    void setPage(const QString& key) override;
    void openPageOn(const QString& key, const PageFocus& focus) override;
    std::optional<PageFocus> takePageFocus() override;
    void ensureVisible(QWidget* widget) override;
    Backend& backend() override { return m_backend; }
    Dialogs& dialogs() override { return m_dialogs; }
    PhotoCache& photoCache() override { return m_photos; }
    StudentPhotos& studentPhotos() override { return *m_studentPhotos; }
    LayoutMode layoutMode() const override { return m_mode; }

    // What a successful load does on the interface thread, once the
    // window state has been merged over the defaults: swaps it in and redraws.
    void showLoadedState(std::shared_ptr<const actions::WindowState> state);

    // Whether the window may close: true unless the current page holds
    // unsaved changes that the user chose to keep.
    bool mayClose();

    QString currentPageKey() const { return m_currentKey; }
    Page* currentPage() const { return m_page; }
    bool firstLoadPending() const { return m_firstLoad; }
    QString toastText() const;
    // Whether the toast shows a failure (its danger style).
    bool toastIsFailure() const;
    // The button the toast shows after its text, when it shows one.
    QPushButton* toastAction() const;
    Sidebar* sidebar() const { return m_sidebar; }
    TopBar* topBar() const { return m_topBar; }
    const Theme& theme() const { return m_theme; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyState(std::shared_ptr<const actions::WindowState> state);
    void finishLoad();
    void showCurrentPage();
    void setToast(const QString& text, bool danger = false, const QString& actionCaption = {},
                  std::function<void()> action = {});
    void placeToast();
    void applyLayoutMode(LayoutMode mode);
    void applyTheme(const Theme& theme);

    Backend& m_backend;
    Dialogs& m_dialogs;
    PageTable m_pages;
    PhotoCache m_photos;
    StudentPhotos* m_studentPhotos;
    std::shared_ptr<const actions::WindowState> m_state;
    QString m_currentKey;
    std::optional<PageFocus> m_focus;
    bool m_firstLoad = true;
    LayoutMode m_mode = LayoutMode::Wide;
    Theme m_theme;

    Sidebar* m_sidebar;
    QScrollArea* m_sidebarScroll;
    QScrollArea* m_mainScroll;
    QVBoxLayout* m_scrollContent;
    QVBoxLayout* m_column;
    TopBar* m_topBar;
    QVBoxLayout* m_pageArea;
    QWidget* m_loading;
    QPointer<Page> m_page;
    QFrame* m_toastBox;
    QLabel* m_toast;
    QPushButton* m_toastAction;
    std::function<void()> m_toastRun;
};

}  // namespace kerovane::ui

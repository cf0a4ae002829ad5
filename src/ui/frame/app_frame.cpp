/*
 * Builds the window's single screen and keeps it in step with a shared, read-only window state. A
 * load asks the backend for a new state; applyState swaps it in, redraws the bars, theme and page,
 * then gives the old one back to the backend. Navigation records a page key, and showCurrentPage
 * builds the page for it, but only once the first load has ended, well or badly. The toast is a
 * box laid over the rest, and setToast is the one place that changes its content. Resizing picks a
 * layout mode, which moves the sidebar and is passed on to the page.
 */
#include "ui/frame/app_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

#include "bulletins/credit_line.h"
#include "ui/backend.h"
#include "ui/failure_text.h"
#include "ui/frame/about_dialog.h"
#include "ui/frame/sidebar.h"
#include "ui/frame/state_fields.h"
#include "ui/frame/top_bar.h"
#include "ui/widgets/panel.h"
#include "ui/widgets/student_photos.h"

// The style sheet draws pictures from the compiled-in resources, which a
// static library must register by hand, once.
static void registerStyleResources()
{
    // The static's initialiser runs once, however many frames are built. The function stands
    // outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
    static const bool registered = [] {
        Q_INIT_RESOURCE(kerovane);
        return true;
    }();
    (void)registered;
}

namespace kerovane::ui {

namespace {

// The content is resized to the width of the view and scrolls only vertically; whatever cannot
// shrink to that width is cut off, as there is no horizontal bar.
QScrollArea* makeScroller(QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scroll;
}

}  // namespace

// The state starts as the defaults, so state() has something to return before the first load.
// Widgets are laid out for the wide mode, matching m_mode's initial value. No page is built here:
// the loading panel holds its place until finishLoad.
AppFrame::AppFrame(Backend& backend, Dialogs& dialogs, PageTable pages, QWidget* parent)
    : QWidget(parent), m_backend(backend), m_dialogs(dialogs), m_pages(pages),
      m_studentPhotos(new StudentPhotos(backend, m_photos, this)),
      m_state(std::make_shared<const actions::WindowState>(actions::defaultWindowState())),
      m_currentKey(QStringLiteral("dashboard"))
{
    registerStyleResources();
    setObjectName(QStringLiteral("appFrame"));
    setAttribute(Qt::WA_StyledBackground);

    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Made without a parent: the scroll area takes ownership in setWidget, and applyLayoutMode
    // later moves it between containers.
    m_sidebar = new Sidebar(m_pages);
    m_sidebarScroll = makeScroller(this);
    m_sidebarScroll->setObjectName(QStringLiteral("sidebarScroll"));
    m_sidebarScroll->setFixedWidth(Sidebar::kWidth);
    m_sidebarScroll->setWidget(m_sidebar);
    root->addWidget(m_sidebarScroll);

    m_mainScroll = makeScroller(this);
    m_mainScroll->setObjectName(QStringLiteral("mainScroll"));
    auto* content = new QWidget;
    m_scrollContent = new QVBoxLayout(content);
    m_scrollContent->setContentsMargins(0, 0, 0, 0);
    m_scrollContent->setSpacing(0);
    auto* column = new QWidget(content);
    column->setObjectName(QStringLiteral("mainColumn"));
    m_column = new QVBoxLayout(column);
    m_column->setSpacing(kPageSpacing);
    m_scrollContent->addWidget(column, 1);

    m_topBar = new TopBar(column);
    m_column->addWidget(m_topBar);

    auto* pageArea = new QWidget(column);
    pageArea->setObjectName(QStringLiteral("pageArea"));
    m_pageArea = new QVBoxLayout(pageArea);
    m_pageArea->setContentsMargins(0, 0, 0, 0);
    m_pageArea->setSpacing(0);
    auto* loading = new Panel(Panel::Direction::Vertical, pageArea);
    loading->setObjectName(QStringLiteral("loadingPanel"));
    auto* loadingText = new QLabel(QStringLiteral("Chargement de la base SQLite..."), loading);
    loadingText->setObjectName(QStringLiteral("loadingText"));
    loadingText->setAlignment(Qt::AlignCenter);
    loading->box()->addWidget(loadingText);
    loading->box()->setContentsMargins(kPanelPadding, 48, kPanelPadding, 48);
    m_loading = loading;
    // The panel and the stretch after it stay in this layout for good; showCurrentPage inserts
    // each page at index 0, above both.
    m_pageArea->addWidget(m_loading);
    m_pageArea->addStretch(1);
    m_column->addWidget(pageArea, 1);

    auto* credit = new QLabel(QString::fromStdString(bulletins::creditLine()), column);
    credit->setObjectName(QStringLiteral("creditLine"));
    credit->setAlignment(Qt::AlignCenter);
    credit->setContentsMargins(0, 22 - kPageSpacing, 0, 8);  // 22 px above, with the column's spacing
    credit->setWordWrap(true);
    m_column->addWidget(credit);
    m_mainScroll->setWidget(content);
    // The window's gradient shows through the main column.
    content->setAutoFillBackground(false);
    root->addWidget(m_mainScroll, 1);

    // The box lets clicks through to the page, except on its button.
    m_toastBox = new QFrame(this);
    m_toastBox->setObjectName(QStringLiteral("toastBox"));
    m_toastBox->setAttribute(Qt::WA_StyledBackground);
    auto* toastLayout = new QVBoxLayout(m_toastBox);
    toastLayout->setContentsMargins(18, 14, 18, 14);
    toastLayout->setSpacing(10);
    m_toast = new QLabel(m_toastBox);
    m_toast->setObjectName(QStringLiteral("toast"));
    m_toast->setWordWrap(true);
    m_toast->setTextFormat(Qt::PlainText);
    m_toast->setAttribute(Qt::WA_TransparentForMouseEvents);
    toastLayout->addWidget(m_toast);
    m_toastAction = new QPushButton(m_toastBox);
    m_toastAction->setObjectName(QStringLiteral("toastAction"));
    m_toastAction->setProperty("buttonSize", QStringLiteral("small"));
    m_toastAction->hide();
    toastLayout->addWidget(m_toastAction, 0, Qt::AlignLeft);
    // A copy is run, not the member: a message shown by the action goes through setToast, which
    // assigns m_toastRun and would destroy the function while it is still running.
    connect(m_toastAction, &QPushButton::clicked, this, [this] {
        // The action may show a message of its own.
        std::function<void()> run = m_toastRun;
        if (run)
            run();
    });
    // This attribute covers the children too, so setToast has to lift it whenever the button is
    // shown.
    m_toastBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_toastBox->hide();

    connect(m_sidebar, &Sidebar::pageChosen, this, [this](const QString& key) { setPage(key); });
    connect(m_topBar->refreshButton(), &QPushButton::clicked, this, [this] {
        // A reload redraws the page from the database, dropping what it holds.
        if (!m_page || m_page->mayDropUnsavedChanges())
            load();
    });

    // The window's keyboard commands.
    auto addShortcut = [this](const QKeySequence& keys, auto action) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    // Goes through the button, so the key gets the same check for unsaved changes as a click.
    addShortcut(QKeySequence(Qt::Key_F5), [this] { m_topBar->refreshButton()->click(); });
    addShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), [this] {
        if (m_page)
            m_page->saveForm();
    });
    addShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), [this] {
        if (m_page)
            m_page->focusSearch();
    });
    addShortcut(QKeySequence(Qt::Key_Escape), [this] {
        if (m_page)
            m_page->cancelEdit();
    });
    connect(m_sidebar, &Sidebar::aboutRequested, this,
            [this] { AboutDialog::showOver(window(), m_backend.dataFilePath(), m_dialogs); });

    m_sidebar->setCurrent(m_currentKey);
    // The first call always sets the style sheet, because none is set yet; the one inside
    // applyState below then finds the same theme and does nothing.
    applyTheme(themeFromSettings(m_state->settings));
    // Set by hand, since applyLayoutMode returns early when the first size is already a wide one.
    m_column->setContentsMargins(22, 22, 22, 22);
    applyState(m_state);
}

AppFrame::~AppFrame() = default;

void AppFrame::load()
{
    load(nullptr, {});
}

// Runs `done` after success and after failure alike, without telling it which. It is skipped if
// `context` has been destroyed meanwhile, and also when `context` is null, as the guard is then
// null from the start.
void AppFrame::load(QObject* context, std::function<void()> done)
{
    QPointer<QObject> guard(context);
    auto finish = [this, guard, done] {
        finishLoad();
        if (done && guard)
            done();
    };
    m_backend.loadState(
        this,
        [this, guard, done](std::shared_ptr<const actions::WindowState> state) {
            // The new state is in place and drawn before `done` runs, so the callback reads the
            // fresh data from state(). After a failure it still finds the state that was there
            // before.
            showLoadedState(std::move(state));
            if (done && guard)
                done();
        },
        [this, finish](const QString& error) {
            // Stays until another message replaces it: no timer of its own.
            setToast(failureText(error), true);
            // A failed first load also ends the waiting: the loading panel goes and the page is
            // shown with the default state.
            finish();
        });
}

void AppFrame::notify(const QString& text)
{
    setToast(text);
    // Each message's timer clears whatever the toast shows when it runs out.
    QTimer::singleShot(kToastMilliseconds, this, [this] { setToast(QString()); });
}

void AppFrame::notifyFailure(const QString& text)
{
    setToast(text, true);
    QTimer::singleShot(kToastMilliseconds, this, [this] { setToast(QString()); });
}

// When the timer clears the toast, the button and its stored action go with the text.
void AppFrame::notifyWithAction(const QString& text, const QString& actionCaption, std::function<void()> action)
{
    setToast(text, false, actionCaption, std::move(action));
    QTimer::singleShot(kToastMilliseconds, this, [this] { setToast(QString()); });
}

void AppFrame::ensureVisible(QWidget* widget)
{
    // Laid out first: a form that just changed (its caption, a button shown)
    // has its final place only then.
    if (QWidget* content = m_mainScroll->widget())
        content->layout()->activate();
    // Keeps 22 px free above or below the widget, and none at the sides, where nothing scrolls.
    m_mainScroll->ensureWidgetVisible(widget, 0, 22);
}

QString AppFrame::toastText() const
{
    return m_toast->text();
}

// Before the first failure the property has never been set; it then reads as false.
bool AppFrame::toastIsFailure() const
{
    return m_toastBox->property("danger").toBool();
}

// Asks whether the button would show within its box, so the answer does not depend on the window
// itself being on screen.
QPushButton* AppFrame::toastAction() const
{
    return m_toastAction->isVisibleTo(m_toastBox) ? m_toastAction : nullptr;
}

// An unknown key is ignored. Before the first load only the key and the sidebar change, and
// finishLoad builds the page chosen last.
void AppFrame::setPage(const QString& key)
{
    if (!findPage(m_pages, key))
        return;
    // Choosing the page already shown keeps it, with whatever is being typed in it. The sidebar is
    // still set, so that its mark agrees with the key.
    if (key == m_currentKey && (m_page || m_firstLoad)) {
        m_sidebar->setCurrent(key);
        return;
    }
    if (m_page && !m_page->mayDropUnsavedChanges()) {
        // The user stays on the page, so the sidebar's mark goes back to it.
        m_sidebar->setCurrent(m_currentKey);
        return;
    }
    m_currentKey = key;
    m_sidebar->setCurrent(key);
    if (!m_firstLoad)
        showCurrentPage();
}

bool AppFrame::mayClose()
{
    return !m_page || m_page->mayDropUnsavedChanges();
}

// The order matters on the first load: no page exists yet when applyState runs, and finishLoad
// then builds one from the new state.
void AppFrame::showLoadedState(std::shared_ptr<const actions::WindowState> state)
{
    applyState(std::move(state));
    finishLoad();
}

void AppFrame::applyState(std::shared_ptr<const actions::WindowState> state)
{
    // The old state is kept alive until the end of the method, because the page may point into it
    // until showState has redrawn it from the new one.
    std::shared_ptr<const actions::WindowState> previous = std::exchange(m_state, std::move(state));
    // The constructor passes m_state itself; without this reset, the state still in use would be
    // handed over for release.
    if (previous == m_state)
        previous.reset();
    const Json& year = m_state->activeYear;
    m_sidebar->setYearName(fieldText(year, "name"));
    m_topBar->setTexts(fieldText(m_state->school, "name"), fieldText(year, "name"), isYearClosed(*m_state));
    applyTheme(themeFromSettings(m_state->settings));
    if (m_page)
        m_page->showState(*m_state);
    // By now nothing on screen points into the previous state.
    m_backend.release(std::move(previous));
}

// Does its work once, whether the first load succeeded or failed; later loads return at the first
// test.
void AppFrame::finishLoad()
{
    if (!m_firstLoad)
        return;
    m_firstLoad = false;
    m_loading->hide();
    showCurrentPage();
}

void AppFrame::openPageOn(const QString& key, const PageFocus& focus)
{
    if (!findPage(m_pages, key))
        return;
    // Checked before the focus is stored, so a refused request leaves nothing behind for a later
    // page.
    if (m_page && !m_page->mayDropUnsavedChanges())
        return;
    m_focus = focus;
    m_currentKey = key;
    m_sidebar->setCurrent(key);
    // Built again even when it is the page shown: it is asked for another
    // class or period. Before the first load, the focus waits for the page.
    if (!m_firstLoad)
        showCurrentPage();
}

// The focus can be taken once: a second call finds none.
std::optional<PageFocus> AppFrame::takePageFocus()
{
    return std::exchange(m_focus, std::nullopt);
}

// Replaces the current page with a new one for m_currentKey. The focus stays available while the
// page is created and given its layout mode and state, so a page has to take it during one of
// those calls.
void AppFrame::showCurrentPage()
{
    if (m_page) {
        m_page->hide();
        m_pageArea->removeWidget(m_page);
        // Later: the click that asked for the new page may come from the old one.
        m_page->deleteLater();
    }
    // The navigation methods accept known keys only, so the fallback to the first entry serves a
    // table without "dashboard", the starting key. The table must hold at least one page.
    const PageEntry* entry = findPage(m_pages, m_currentKey);
    Page* page = (entry ? entry : &m_pages.front())->create(*this);
    page->setObjectName(QStringLiteral("page_") + m_currentKey);
    m_page = page;
    m_pageArea->insertWidget(0, page);
    page->show();
    page->setLayoutMode(m_mode);
    page->showState(*m_state);
    // A page that has no use for the focus leaves it to no later page.
    m_focus.reset();
    // The scroll area is shared by the pages, so the position left by the old one would otherwise
    // carry over.
    m_mainScroll->verticalScrollBar()->setValue(0);
}

// An empty text hides the toast. The caption, the action and the failure style are replaced on
// each call, so nothing of an earlier message survives.
void AppFrame::setToast(const QString& text, bool danger, const QString& actionCaption, std::function<void()> action)
{
    if (m_toastBox->property("danger").toBool() != danger) {
        m_toastBox->setProperty("danger", danger);
        // Qt does not match the style sheet again when a property changes; polishing anew makes
        // the box take the other style.
        m_toastBox->style()->unpolish(m_toastBox);
        m_toastBox->style()->polish(m_toastBox);
    }
    m_toast->setText(text);
    // The button needs a text, a caption and an action; if one is missing, the action is dropped.
    // This is worked out before the move below empties `action`.
    const bool withAction = !text.isEmpty() && action && !actionCaption.isEmpty();
    m_toastRun = withAction ? std::move(action) : std::function<void()>();
    m_toastAction->setText(actionCaption);
    m_toastAction->setAccessibleName(actionCaption);
    m_toastAction->setVisible(withAction);
    m_toastBox->setAttribute(Qt::WA_TransparentForMouseEvents, !withAction);
    m_toastBox->setVisible(!text.isEmpty());
    if (!text.isEmpty()) {
        placeToast();
        m_toastBox->raise();
    }
}

// Puts the toast 22 px from the top right corner, as wide as its text needs within limits. In a
// frame 800 px wide, with no border on the box, a text of 150 px gives 150 + 36 + 44 = 230, placed
// at x = 800 - 22 - 230 = 548. A text of 500 px would need 580, so it is held to 420 and wraps.
void AppFrame::placeToast()
{
    constexpr int kMargin = 22;
    constexpr int kMaxWidth = 420;
    const int available = std::max(120, width() - 2 * kMargin);
    const QMargins padding = m_toastBox->layout()->contentsMargins();
    int natural = m_toast->fontMetrics().horizontalAdvance(m_toast->text());
    if (m_toastAction->isVisibleTo(m_toastBox))
        natural = std::max(natural, m_toastAction->sizeHint().width());
    natural += padding.left() + padding.right() + 2 * m_toastBox->frameWidth() + 44;
    const int width = std::min({kMaxWidth, available, natural});
    // Makes the layout take in the new text and button before it is asked for a height.
    m_toastBox->layout()->activate();
    const int height = m_toastBox->heightForWidth(width);
    // The local `width` hides the method of that name, hence this->width() for the frame.
    // heightForWidth answers -1 when the layout has no such height, and the size hint then serves.
    m_toastBox->setGeometry(this->width() - kMargin - width, kMargin, width,
                            height > 0 ? height : m_toastBox->sizeHint().height());
}

void AppFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyLayoutMode(layoutModeForWidth(event->size().width()));
    // The toast hangs from the right edge, so a new width moves it.
    if (m_toastBox->isVisible())
        placeToast();
}

// Only crossing between wide and the other two modes moves the sidebar. From medium to narrow it
// stays above the page, and just its columns and the padding change: 900 px gives 2 columns and 22
// px, 600 px gives 1 column and 12 px.
void AppFrame::applyLayoutMode(LayoutMode mode)
{
    if (mode == m_mode)
        return;
    const bool wide = mode == LayoutMode::Wide;
    const bool wasWide = m_mode == LayoutMode::Wide;
    m_mode = mode;
    if (wide && !wasWide) {
        m_scrollContent->removeWidget(m_sidebar);
        m_sidebarScroll->setWidget(m_sidebar);
        m_sidebarScroll->show();
    } else if (!wide && wasWide) {
        // takeWidget hands the sidebar back without deleting it. It loses its parent and is hidden
        // by that, hence the show() once it is in the other layout.
        m_sidebarScroll->takeWidget();
        m_sidebarScroll->hide();
        m_scrollContent->insertWidget(0, m_sidebar);
        m_sidebar->show();
    }
    m_sidebar->setColumns(mode == LayoutMode::Medium ? 2 : 1);
    const int padding = mode == LayoutMode::Narrow ? 12 : 22;
    m_column->setContentsMargins(padding, padding, padding, padding);
    if (m_page)
        m_page->setLayoutMode(mode);
}

// The test for an empty style sheet lets the first call through even when the theme equals the
// default one in m_theme.
void AppFrame::applyTheme(const Theme& theme)
{
    // Restyling re-polishes every widget: done only when a colour changed.
    if (theme == m_theme && !styleSheet().isEmpty())
        return;
    m_theme = theme;
    setStyleSheet(buildStyleSheet(theme));
}

}  // namespace kerovane::ui

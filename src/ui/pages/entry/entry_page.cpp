/*
 * Runs the life of an entry sheet: a choice or a new state leads to `rebuild`, and a save gathers
 * its request from the page and sends it. Edits typed while a save travels survive through
 * `m_carryAfter`: `save` reads the edit mark, success stores it, and the next `showState` hands it
 * to `rebuild` and clears it. Both `choose` and `save` settle open input before they go on.
 * `addSaveButton` must have run before `showState`, which uses the button and the counter created
 * there.
 */
#include "ui/pages/entry/entry_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <utility>

#include "ui/backend.h"
#include "ui/dialogs.h"
#include "ui/frame/state_fields.h"
#include "ui/messages.h"
#include "ui/pages/entry/class_roster.h"
#include "ui/pages/entry/grid_paste.h"
#include "ui/widgets/button.h"
#include "ui/widgets/entry_grid.h"
#include "ui/widgets/entry_model.h"
#include "ui/widgets/field.h"
#include "ui/widgets/flow_layout.h"
#include "ui/widgets/page_title.h"
#include "ui/widgets/panel.h"
#include "ui/widgets/period_options.h"
#include "ui/widgets/select_field.h"
#include "ui/widgets/style.h"

namespace kerovane::ui {

EntryPage::EntryPage(PageHost& host, const Setup& setup, QWidget* parent)
    : Page(host, parent), m_saveCaption(setup.saveCaption), m_saveName(setup.saveName),
      m_saveToolTip(setup.saveToolTip), m_pastedOutside(setup.pastedOutside), m_period(periodText(setup.periods[0]))
{
    stack()->addWidget(new PageTitle(setup.title, setup.subtitle, this));

    auto* controls = new Panel(Panel::Direction::Vertical, this);
    controls->setObjectName(setup.prefix + QStringLiteral("Controls"));
    auto* row = new QWidget(controls);
    m_controls = new FlowLayout(row, 12);
    m_class = new SelectField(QStringLiteral("Classe"), row);
    m_class->setObjectName(setup.prefix + QStringLiteral("Class"));
    m_class->setMinimumWidth(220 + 2 * Field::kRing);
    m_periodSelect = new SelectField(setup.periodCaption, row);
    m_periodSelect->setObjectName(setup.prefix + QStringLiteral("Period"));
    m_periodSelect->setMinimumWidth(170);
    // Opened from another page: its class, and its period when offered here
    // (an annual period asked of the grades, which are typed per term, leaves
    // the first term).
    if (const std::optional<PageFocus> focus = host.takePageFocus()) {
        m_classId = focus->classId;
        const std::string asked = focus->period.toStdString();
        if (std::find(setup.periods.begin(), setup.periods.end(), asked) != setup.periods.end())
            m_period = focus->period;
    }
    // The selects are filled before their signals are connected below, so nothing done here can
    // reach `choose`, which calls the `rebuild` that the derived page supplies.
    m_periodSelect->setOptions(periodOptions(setup.periods), m_period);
    m_controls->addWidget(m_class);
    m_controls->addWidget(m_periodSelect);
    controls->box()->addWidget(row);
    stack()->addWidget(controls);

    m_gridPanel = new Panel(Panel::Direction::Vertical, this);
    m_gridPanel->setObjectName(setup.prefix + QStringLiteral("GridPanel"));

    connect(m_class, &SelectField::changed, this, [this](const QVariant& value) { choose(m_class, m_classId, value); });
    connect(m_periodSelect, &SelectField::changed, this,
            [this](const QVariant& value) { choose(m_periodSelect, m_period, value); });
}

void EntryPage::addControl(QWidget* control)
{
    m_controls->addWidget(control);
}

void EntryPage::addSaveButton()
{
    QWidget* row = m_class->parentWidget();
    auto* box = new QWidget(row);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    m_save = makeButton(m_saveCaption, ButtonKind::Primary, ButtonSize::Normal, m_saveName, box);
    m_save->setToolTip(m_saveToolTip);
    m_counter = makeLabel(messages::unsavedCounter(0), "muted", box);
    m_counter->setObjectName(QStringLiteral("unsavedCount"));
    m_counter->setWordWrap(false);
    line->addWidget(m_save);
    line->addWidget(m_counter);
    m_controls->addWidget(alignedWithInputs(box));
    connect(m_save, &QPushButton::clicked, this, &EntryPage::save);
}

void EntryPage::addGrid(EntryGrid* grid)
{
    m_gridPanel->box()->addWidget(grid);
    m_grids.push_back(grid);
    connect(grid, &EntryGrid::pasted, this, [this](int taken, int ignored) {
        if (ignored > 0)
            this->host().notifyFailure(m_pastedOutside.arg(taken).arg(ignored));
    });
    connect(grid->entryModel(), &EntryModel::edited, this, &EntryPage::showCounter);
    grid->setPasteHandler([this, grid](const std::vector<QStringList>& block) {
        pasteIntoGrid(*grid, block, pasteTarget(*grid), this->host().dialogs(), this);
    });
}

PasteTarget EntryPage::pasteTarget(const EntryGrid& grid) const
{
    return shownTarget(*grid.entryModel());
}

void EntryPage::forgetPastes()
{
    for (EntryGrid* grid : m_grids)
        grid->forgetPaste();
}

// `select` already shows the new value while `chosen` still holds the old one, so a refusal can
// put the old one back. An accepted choice rebuilds at once from the host's present state.
void EntryPage::choose(SelectField* select, QString& chosen, const QVariant& value)
{
    const bool askedJustNow = m_refused.select == select && m_refused.value == value;
    if (askedJustNow || !mayDropUnsavedChanges()) {
        if (!askedJustNow) {
            m_refused = {select, value};
            // A timer of zero fires once the event loop turns, so the refusal is forgotten then
            // and the same choice made later asks again.
            QTimer::singleShot(0, this, [this] { m_refused = {}; });
        }
        select->setValue(chosen);
        return;
    }
    m_refused = {};
    chosen = value.toString();
    // The mark numbers edits of the sheet being left; they must not be carried into another class
    // or period.
    m_carryAfter.reset();
    rebuild(host().state(), std::nullopt);
    showCounter();
}

void EntryPage::showState(const actions::WindowState& state)
{
    const ClassChoice classes = classChoice(state, m_classId);
    // The class settled on may differ from the one held here, and a mark taken for one class must
    // not carry edits into the rows of another.
    if (classes.chosen != m_classId)
        m_carryAfter.reset();
    m_classId = classes.chosen;
    m_class->setOptions(classes.options, m_classId);
    const QColor primary = themeFromSettings(state.settings).primary;
    for (EntryGrid* grid : m_grids)
        grid->setPrimaryColor(primary);
    showPrimaryColor(primary);
    m_save->setEnabled(!isYearClosed(state));
    // Exchanging empties the mark as it is used, so a later state that follows no save rebuilds
    // without carrying anything.
    rebuild(state, std::exchange(m_carryAfter, std::nullopt));
    showCounter();
}

void EntryPage::showCounter()
{
    m_counter->setText(messages::unsavedCounter(changedCount()));
}

void EntryPage::finishEditing()
{
    for (EntryGrid* grid : m_grids)
        grid->finishEditing();
}

int EntryPage::unsavedChanges()
{
    // An input still being typed in is closed first, so that the count includes it.
    finishEditing();
    return changedCount();
}

void EntryPage::cancelEdit()
{
    for (EntryGrid* grid : m_grids)
        grid->cancelEditing();
}

void EntryPage::save()
{
    finishEditing();
    if (refuseInClosedYear(Change::Edit))
        return;
    const SaveObstacles obstacles = obstaclesToSave();
    if (!obstacles.refused.isEmpty()) {
        host().dialogs().alert(this, messages::saveRefused(obstacles.refused));
        if (obstacles.showFirstRefused)
            obstacles.showFirstRefused();
        return;
    }
    if (!obstacles.question.isEmpty() && !host().dialogs().confirm(this, obstacles.question))
        return;
    // The mark is read before the first request leaves. With a mark of 7, an edit numbered 8 typed
    // during the save is carried over the reload, while edits up to 7 belong to what is being
    // saved.
    send(saveRequest(classIdNumber(host().state(), m_classId)), 0, editMark());
}

// Calls itself from each reply with `next` one higher: with two requests in `before`, calls 0 and
// 1 send them and call 2 submits the main one. An error in between ends the chain, so the mark is
// not stored and the main request is not sent.
void EntryPage::send(SaveRequest sent, std::size_t next, std::uint64_t mark)
{
    if (next == sent.before.size()) {
        submitChange(std::move(sent.request), sent.success, [this, mark] { m_carryAfter = mark; });
        return;
    }
    // Copied out before `sent` is moved into the callback, which owns the rest of the save until
    // the reply comes.
    actions::ActionRequest request = sent.before[next];
    host().backend().send(
        std::move(request), this,
        [this, sent = std::move(sent), next, mark](Json) mutable { send(std::move(sent), next + 1, mark); },
        [this](const QString& error) { showFailure(error); });
}

}  // namespace kerovane::ui

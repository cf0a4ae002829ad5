#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ui/frame/page.h"
#include "ui/pages/entry/paste_plan.h"

class QColor;
class QLabel;
class QPushButton;

namespace kerovane::ui {

class EntryGrid;
class EntryModel;
class FlowLayout;
class Panel;
class SelectField;

// What the grade and conduct pages share: a class and a period chosen above
// the grids, the question before typed input is dropped by another choice,
// the save button with the count of unsaved changes beside it, and what was
// typed while a save travelled carried over the reload that follows it. A
// page gives its grids, its rows (the sheet) and its save request.
class EntryPage : public Page {
    Q_OBJECT
public:
    void showState(const actions::WindowState& state) final;
    int unsavedChanges() final;
    void saveForm() final { save(); }
    void cancelEdit() final;

    void save();

    QString chosenClass() const { return m_classId; }
    QString chosenPeriod() const { return m_period; }

protected:
    struct Setup {
        QString title;
        QString subtitle;
        // Names of the controls for tests and styles: `<prefix>Controls`,
        // `<prefix>Class`, `<prefix>Period`, `<prefix>GridPanel`.
        QString prefix;
        QString periodCaption;
        // The periods offered; a period asked for by another page that is
        // not among them leaves the first.
        std::span<const std::string_view> periods;
        QString saveCaption;
        QString saveName;
        QString saveToolTip;
        // Said in the toast when a paste left values outside the grid
        // (%1 values taken, %2 ignored).
        QString pastedOutside;
    };

    // The title and the class and period selects. The page adds its own
    // controls with addControl, then calls addSaveButton, then registers its
    // grids with addGrid and puts gridPanel() in its stack.
    EntryPage(PageHost& host, const Setup& setup, QWidget* parent = nullptr);

    void addControl(QWidget* control);
    void addSaveButton();
    // A grid of the page, under the others in the grid panel; its model's
    // edits update the counter.
    void addGrid(EntryGrid* grid);
    // The panel of the grids, for the page to put in its stack.
    Panel* gridPanel() const { return m_gridPanel; }
    const std::vector<EntryGrid*>& grids() const { return m_grids; }

    // Builds the rows again from the state for the chosen class and period,
    // carrying the edits numbered after `carryAfter` when there is one, and
    // redraws the grids.
    virtual void rebuild(const actions::WindowState& state, std::optional<std::uint64_t> carryAfter) = 0;
    // Unsaved changes of the rows, and the number of their last edit.
    virtual int changedCount() const = 0;
    virtual std::uint64_t editMark() const = 0;

    struct SaveRequest {
        actions::ActionRequest request;
        QString success;
        // Sent one after the other before `request`, each once the previous
        // one succeeded; the first failure stops the save and is shown, the
        // page keeping what was typed.
        std::vector<actions::ActionRequest> before = {};
    };
    // What the save sends, for the class whose id is `classId`.
    virtual SaveRequest saveRequest(const Json& classId) = 0;

    // What must be settled before the save sends anything: the inputs that
    // cannot be stored as typed, each named in a line (the save is then
    // refused whole and nothing typed is lost), with a way to bring the
    // first of them under the keyboard; and a question to answer yes to
    // before sending (empty when there is none).
    struct SaveObstacles {
        QStringList refused;
        std::function<void()> showFirstRefused;
        QString question;
    };
    virtual SaveObstacles obstaclesToSave() { return {}; }

    // The rows and columns a block pasted into the grid may land on; by
    // default those the grid shows, named by its headers.
    virtual PasteTarget pasteTarget(const EntryGrid& grid) const;
    // The rows were built again: no grid has a paste to take back.
    void forgetPastes();

    // The theme's primary colour, for the page's own controls (the grids
    // are coloured already).
    virtual void showPrimaryColor(const QColor& color) { (void)color; }

    void showCounter();

private:
    void choose(SelectField* select, QString& chosen, const QVariant& value);
    void send(SaveRequest sent, std::size_t next, std::uint64_t mark);
    void finishEditing();

    SelectField* m_class;
    SelectField* m_periodSelect;
    FlowLayout* m_controls;
    QPushButton* m_save = nullptr;
    QLabel* m_counter = nullptr;
    Panel* m_gridPanel;
    std::vector<EntryGrid*> m_grids;
    QString m_saveCaption;
    QString m_saveName;
    QString m_saveToolTip;
    QString m_pastedOutside;

    // The choice refused in this turn of the event loop: the same select
    // asking for the same value again before the loop turns is the same user
    // action (the list re-applying the click or key it was handling when the
    // question closed over it) and gets the same answer without a second
    // question.
    struct Refused {
        SelectField* select = nullptr;
        QVariant value;
    };
    Refused m_refused;

    QString m_classId;
    QString m_period;
    // Set by a successful save: the edits numbered after it were typed while
    // the save travelled, and outlive the reload that follows.
    std::optional<std::uint64_t> m_carryAfter;
};

}  // namespace kerovane::ui

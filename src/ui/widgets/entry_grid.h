#pragma once

#include <QColor>
#include <QPersistentModelIndex>
#include <QStringList>
#include <QTableView>

#include <functional>
#include <optional>
#include <vector>

#include "ui/widgets/entry_model.h"

class QAbstractButton;

namespace kerovane::ui {

class EntryDelegate;
class TwoLineHeader;

// A grid of inputs that a spreadsheet user types into with the keyboard
// alone: arrows move between cells, Enter to the cell below, Tab to the next
// input (and out of the grid after the last), typing over an input replaces
// its text, F2 or a click edits it, Delete empties it, Ctrl+V hands a block
// copied from a spreadsheet to the paste handler, which decides where its
// values go, and Ctrl+Z takes the last paste back. The header row stays at the top; with a pupil header the
// first column stays at the left. Only the input being typed in is a
// widget: the grid costs the same for 10 cells or 10,000.
class EntryGrid : public QTableView {
    Q_OBJECT
public:
    enum class Move { Up, Down, Left, Right, Next, Previous };

    explicit EntryGrid(QWidget* parent = nullptr);

    void setEntryModel(EntryModel* model);
    EntryModel* entryModel() const { return m_model; }
    EntryDelegate* entryDelegate() const { return m_delegate; }

    // Shows the rows' headers as the fixed first column (pupil names), with
    // `caption` above it.
    void showStudentColumn(const QString& caption, int width);
    TwoLineHeader* columnHeader() const { return m_columns; }
    void setRowHeight(int height);
    // Widths of the columns, in order (the last width for any further
    // column); the last column also takes what is left when `stretchLast`.
    void setColumnWidths(std::vector<int> widths, bool stretchLast = false);

    void setPrimaryColor(const QColor& color);
    QColor primaryColor() const { return m_primary; }
    // The grid is never taller than this share of the window's height.
    void setMaximumWindowShare(double share);

    // The input that has the keyboard's attention within the current cell.
    int currentInput() const { return m_input; }
    void setCurrentInput(const QModelIndex& index, int input);
    bool moveInput(Move move);
    // The input the open editor types into, and whether it was opened by
    // typing over the input (arrows then leave it) rather than to correct it.
    int editingInput() const { return m_editingInput; }
    bool typingOver() const { return m_typingOver; }
    // Opens the editor of the current input; false when it cannot be edited.
    bool editCurrentInput();
    // The editor open now, if any.
    QWidget* openEditor() const;
    // Takes in what an open editor holds, so that it is saved or counted.
    void finishEditing();
    // Closes an open editor, dropping what it holds (Escape).
    void cancelEditing();

    // Who decides where the cells of a pasted block go. Without one a block
    // goes from the current input rightwards and downwards.
    using PasteHandler = std::function<void(const std::vector<QStringList>& block)>;
    void setPasteHandler(PasteHandler handler) { m_pasteHandler = std::move(handler); }
    // Hands a block of tab-separated lines to the paste handler.
    void pasteText(const QString& text);
    // What a pasted text becomes in the current input of a cell: a select
    // takes one of its captions, whatever their case; nothing when the cell
    // has no input or the select no such caption.
    std::optional<EntryModel::TypedText> pastedText(int row, int column, const QString& text) const;
    // Takes the texts of a paste in, keeping what they replace for Ctrl+Z,
    // and says `pasted` (`ignored` values found no input).
    void applyPaste(const std::vector<EntryModel::TypedText>& texts, int ignored);
    // Ctrl+Z: the inputs of the last paste get back what they showed before.
    bool undoPaste();
    bool canUndoPaste() const { return !m_undo.empty(); }
    // The rows were built again (a save, another class): nothing to undo.
    void forgetPaste() { m_undo.clear(); }
    // Where an input lies, in the viewport.
    QRect inputRect(const QModelIndex& index, int input) const;

    // Called by the delegate once an editor has closed after a key that moves.
    void moveAfterEditing(Move move);

    QSize sizeHint() const override;

signals:
    // A paste filled `taken` inputs and found no input for `ignored` values.
    void pasted(int taken, int ignored);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool startEditing(QKeyEvent* typed);
    void showChoices();
    void typeAhead(const QString& text);
    void clearCurrentInput();
    void copyCurrentInput();
    void updateInput(const QModelIndex& index);
    bool hasInputs(int row, int column) const;
    int lastInput(int row, int column) const;
    // The first or last input of the grid, in reading order.
    bool moveToEnd(bool first);
    void fitHeight();
    void applyColumnWidths();

    EntryModel* m_model = nullptr;
    std::vector<int> m_widths;
    bool m_stretchLast = false;
    EntryDelegate* m_delegate;
    TwoLineHeader* m_columns;
    TwoLineHeader* m_rows;
    QAbstractButton* m_corner = nullptr;
    QString m_cornerCaption;
    QColor m_primary{0x11, 0x11, 0x11};
    double m_windowShare = 0.68;
    int m_input = 0;
    int m_editingInput = 0;
    bool m_typingOver = false;
    QWidget* m_watchedWindow = nullptr;
    PasteHandler m_pasteHandler;
    struct Replaced {
        QPersistentModelIndex index;
        int input;
        QString text;
    };
    std::vector<Replaced> m_undo;
};

}  // namespace kerovane::ui

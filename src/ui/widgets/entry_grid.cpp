/*
 * Runs a table whose cells hold inputs. The place of the user is the view's current index plus
 * m_input, the number of the input inside that cell; keys, clicks and pasted blocks become moves
 * of that pair or writes to the EntryModel. Moves end in setCurrentInput(), which keeps the number
 * within the cell's range. Typing, F2 or a click opens an editor through startEditing() and the
 * delegate, while selects get a menu. A paste remembers the texts it replaced, for one undo. The
 * widget also fixes its own height in fitHeight(), which runs again when rows, columns, widths or
 * the window change.
 */
#include "ui/widgets/entry_grid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>

#include "common/tab_separated.h"
#include "ui/widgets/entry_delegate.h"
#include "ui/widgets/two_line_header.h"

namespace kerovane::ui {

namespace {

// Decides whether a key starts an entry. Shift is allowed, for capitals; Ctrl, Alt and Meta mark
// shortcuts. Function keys carry no text and Backspace an unprintable character, so both are
// turned down.
bool isTyping(const QKeyEvent* event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

}  // namespace

EntryGrid::EntryGrid(QWidget* parent) : QTableView(parent)
{
    // setItemDelegate() takes no ownership; the delegate's constructor makes it a child of the
    // grid, which deletes it.
    m_delegate = new EntryDelegate(*this);
    setItemDelegate(m_delegate);
    m_columns = new TwoLineHeader(Qt::Horizontal, TwoLineHeader::Look::Dark, this);
    m_rows = new TwoLineHeader(Qt::Vertical, TwoLineHeader::Look::Student, this);
    setHorizontalHeader(m_columns);
    setVerticalHeader(m_rows);
    m_rows->hide();
    setCornerButtonEnabled(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    // The base view opens no editor on its own; startEditing() is where one is asked for, so the
    // input number is set beforehand.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With the view's own Tab handling off, Tab arrives in focusNextPrevChild(), which steps
    // through inputs instead of cells.
    setTabKeyNavigation(false);
    setShowGrid(false);
    setWordWrap(false);
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setObjectName(QStringLiteral("entryGrid"));
    // Needed even for the default colour, because this call installs the style sheet.
    setPrimaryColor(m_primary);
}

void EntryGrid::setEntryModel(EntryModel* model)
{
    m_model = model;
    setModel(model);
    // Connected after setModel(), so the view and its headers have already dealt with the reset
    // when this runs and the widths go to the new sections.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        forgetPaste();
        applyColumnWidths();
        fitHeight();
    });
    connect(model, &QAbstractItemModel::layoutChanged, this, &EntryGrid::fitHeight);
    connect(model, &QAbstractItemModel::rowsInserted, this, &EntryGrid::fitHeight);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &EntryGrid::fitHeight);
    connect(model, &QAbstractItemModel::columnsInserted, this, &EntryGrid::fitHeight);
    connect(model, &QAbstractItemModel::columnsRemoved, this, &EntryGrid::fitHeight);
    fitHeight();
}

void EntryGrid::showStudentColumn(const QString& caption, int width)
{
    m_cornerCaption = caption;
    m_rows->setThickness(width);
    m_rows->show();
    setCornerButtonEnabled(true);
    // QTableView offers no accessor for its corner button, so it is looked up among the children,
    // once. The event filter lets eventFilter() paint it, and without a focus policy it stays out
    // of the Tab order.
    if (!m_corner) {
        // The corner above the pupil column is a header cell too.
        m_corner = findChild<QAbstractButton*>();
        if (m_corner) {
            m_corner->installEventFilter(this);
            m_corner->setFocusPolicy(Qt::NoFocus);
        }
    }
}

void EntryGrid::setRowHeight(int height)
{
    // fitHeight() multiplies the number of rows by this default size, so it counts on rows of
    // equal height.
    m_rows->setDefaultSectionSize(height);
    m_rows->setMinimumSectionSize(height);
    fitHeight();
}

void EntryGrid::setColumnWidths(std::vector<int> widths, bool stretchLast)
{
    m_widths = std::move(widths);
    m_stretchLast = stretchLast;
    applyColumnWidths();
    fitHeight();
}

// Columns beyond the list take its last width. Widths {120, 60} over four columns give 120, 60,
// 60, 60; when stretching in a viewport of 400, the first three use 240 and the last gets 160.
void EntryGrid::applyColumnWidths()
{
    // A reset header forgets its sections' sizes.
    if (m_widths.empty())
        return;
    // Columns inserted later start out with the last width of the list.
    m_columns->setDefaultSectionSize(m_widths.back());
    m_columns->setMinimumSectionSize(std::min(m_widths.back(), 40));
    const int count = m_columns->count();
    int used = 0;
    for (int i = 0; i < count; ++i) {
        int width = m_widths[std::min(static_cast<size_t>(i), m_widths.size() - 1)];
        // The last column takes what is left, never less than its width.
        if (m_stretchLast && i == count - 1)
            width = std::max(width, viewport()->width() - used);
        if (m_columns->sectionSize(i) != width)
            m_columns->resizeSection(i, width);
        used += width;
    }
}

// Qt style sheets write the "::" of a namespace as "--", hence the selector for this class. The
// colour reaches the editor's border through the sheet.
void EntryGrid::setPrimaryColor(const QColor& color)
{
    m_primary = color;
    // Only the editor of the input being typed in is a widget.
    setStyleSheet(QStringLiteral("kerovane--ui--EntryGrid { background: #ffffff; border: 1px solid #e2e8f0; }\n"
                                 "QLineEdit#gridEditor, QPlainTextEdit#gridEditor { background: #ffffff; "
                                 "color: #0f172a; border: 1px solid %1; border-radius: 10px; min-height: 0px; }\n"
                                 "QLineEdit#gridEditor { padding: 0px 9px; }\n"
                                 "QPlainTextEdit#gridEditor { padding: 2px 4px; }\n"
                                 "QLineEdit#gridEditor[invalid=\"true\"] { border: 2px solid #dc2626; "
                                 "background: #fff1f2; }\n")
                      .arg(color.name()));
    // The drawn boxes are outside the sheet's reach: the delegate reads the colour as it paints,
    // so they need a repaint.
    viewport()->update();
}

void EntryGrid::setMaximumWindowShare(double share)
{
    m_windowShare = share;
    fitHeight();
}

// Every move ends here. The number is clamped to the cell, so input 3 of a cell with two inputs
// becomes 1, and a cell without inputs gives 0. An invalid index is ignored.
void EntryGrid::setCurrentInput(const QModelIndex& index, int input)
{
    if (!index.isValid())
        return;
    const int count = m_model->inputCount(index);
    // Set before the index changes, because setCurrentIndex() calls currentChanged(), which reads
    // and clamps m_input for the new cell.
    m_input = std::clamp(input, 0, std::max(0, count - 1));
    if (index != currentIndex())
        setCurrentIndex(index);
    // A move within one cell leaves the index unchanged and so triggers no repaint by itself.
    updateInput(index);
    scrollTo(index);
}

void EntryGrid::updateInput(const QModelIndex& index)
{
    if (index.isValid())
        viewport()->update(visualRect(index));
}

bool EntryGrid::hasInputs(int row, int column) const
{
    return m_model->inputCount(m_model->index(row, column)) > 0;
}

// Gives -1 for a cell without inputs.
int EntryGrid::lastInput(int row, int column) const
{
    return m_model->inputCount(m_model->index(row, column)) - 1;
}

// Returns false, with the current input left as it was, when there is nowhere to go in that
// direction; callers use this to stop a loop or to let the focus leave the grid. Up and Down stay
// in the column and keep the input number. Left and Right pass over cells without inputs, and Next
// and Previous walk the inputs in reading order across rows.
bool EntryGrid::moveInput(Move move)
{
    if (!m_model)
        return false;
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return moveToEnd(move != Move::Previous);
    const int rows = m_model->rowCount();
    const int columns = m_model->columnCount();
    int row = current.row();
    int column = current.column();
    switch (move) {
    case Move::Up:
    case Move::Down:
        row += move == Move::Up ? -1 : 1;
        if (row < 0 || row >= rows)
            return false;
        setCurrentInput(m_model->index(row, column), m_input);
        return true;
    case Move::Left:
    case Move::Right: {
        const int step = move == Move::Left ? -1 : 1;
        for (int c = column + step; c >= 0 && c < columns; c += step) {
            if (hasInputs(row, c)) {
                setCurrentInput(m_model->index(row, c), m_input);
                return true;
            }
        }
        return false;
    }
    case Move::Next:
        if (m_input < lastInput(row, column)) {
            setCurrentInput(current, m_input + 1);
            return true;
        }
        // After the first row, c restarts at 0. With three columns of which column 0 is plain
        // text, Next from the last input of row 0, column 2 finds c = 3 past the end, passes over
        // (1, 0) and lands on input 0 of (1, 1).
        for (int r = row, c = column + 1; r < rows; ++r, c = 0) {
            for (; c < columns; ++c) {
                if (hasInputs(r, c)) {
                    setCurrentInput(m_model->index(r, c), 0);
                    return true;
                }
            }
        }
        return false;
    case Move::Previous:
        if (m_input > 0) {
            setCurrentInput(current, m_input - 1);
            return true;
        }
        for (int r = row, c = column - 1; r >= 0; --r, c = columns - 1) {
            for (; c >= 0; --c) {
                if (hasInputs(r, c)) {
                    // Entering a cell backwards lands on its last input, so Previous retraces the
                    // path of Next.
                    setCurrentInput(m_model->index(r, c), lastInput(r, c));
                    return true;
                }
            }
        }
        return false;
    }
    return false;
}

bool EntryGrid::moveToEnd(bool first)
{
    const int rows = m_model->rowCount();
    const int columns = m_model->columnCount();
    for (int i = 0; i < rows * columns; ++i) {
        // Cells are numbered row by row and split again below: with 3 rows of 4 columns, the last
        // number, 11, is row 2, column 3. With no rows or no columns the loop does not start, so
        // there is no division by zero.
        const int at = first ? i : rows * columns - 1 - i;
        const int r = at / columns;
        const int c = at % columns;
        if (hasInputs(r, c)) {
            setCurrentInput(m_model->index(r, c), first ? 0 : lastInput(r, c));
            return true;
        }
    }
    return false;
}

void EntryGrid::moveAfterEditing(Move move)
{
    // The focus returns from the editor to the grid first, so the new current input is drawn with
    // its ring.
    setFocus(Qt::OtherFocusReason);
    if (moveInput(move))
        return;
    // Tab past the last input leaves the grid, as it leaves any input.
    if (move == Move::Next || move == Move::Previous)
        QTableView::focusNextPrevChild(move == Move::Next);
}

QWidget* EntryGrid::openEditor() const
{
    // The delegate's pointer counts only while the view itself is in its editing state.
    return state() == QAbstractItemView::EditingState ? m_delegate->openEditor() : nullptr;
}

void EntryGrid::finishEditing()
{
    if (openEditor())
        m_delegate->commitOpenEditor();
}

void EntryGrid::cancelEditing()
{
    if (!openEditor())
        return;
    m_delegate->revertOpenEditor();
    setFocus(Qt::OtherFocusReason);
}

bool EntryGrid::editCurrentInput()
{
    return startEditing(nullptr);
}

// Opens an editor over the current input. With a key given, that key replaces the old text; with
// null, the text stays for editing. Returns false for a cell that is not editable, for a select,
// or when the view opens nothing.
bool EntryGrid::startEditing(QKeyEvent* typed)
{
    const QModelIndex index = currentIndex();
    if (!m_model || !index.isValid() || !(m_model->flags(index) & Qt::ItemIsEditable))
        return false;
    if (m_model->inputKind(index, m_input) == InputKind::Select)
        return false;
    // The same cell may have an editor open over another of its inputs, so that one is committed
    // before m_editingInput changes.
    finishEditing();
    // Both values must be set before edit(): createEditor() reads the input number during the
    // call, and the delegate later asks typingOver() when Left or Right is pressed.
    m_editingInput = m_input;
    m_typingOver = typed != nullptr;
    // AllEditTriggers makes the view open the editor even though its own triggers are set to none.
    if (!edit(index, QAbstractItemView::AllEditTriggers, nullptr))
        return false;
    QWidget* editor = openEditor();
    if (!editor)
        return false;
    // The editor opens filled with the stored text. Emptying it and sending the key again makes
    // the first character start a new text, and marks the editor as modified.
    if (typed) {
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->clear();
        else if (auto* lines = qobject_cast<QPlainTextEdit*>(editor))
            lines->clear();
        QKeyEvent copy(typed->type(), typed->key(), typed->modifiers(), typed->text());
        QCoreApplication::sendEvent(editor, &copy);
    }
    return true;
}

void EntryGrid::showChoices()
{
    const QModelIndex index = currentIndex();
    if (!index.isValid() || m_model->isReadOnly() || m_model->inputKind(index, m_input) != InputKind::Select)
        return;
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setAccessibleName(m_model->inputName(index, m_input));
    const QString current = m_model->inputText(index, m_input);
    const int input = m_input;
    // popup() returns at once and the choice comes later, when rows may have moved, so the
    // handlers hold a persistent index and their own copy of the input number.
    const QPersistentModelIndex where(index);
    QAction* chosen = nullptr;
    for (const EntryModel::Choice& choice : m_model->choices(index, input)) {
        QAction* action = menu->addAction(choice.caption);
        action->setCheckable(true);
        action->setChecked(choice.value == current);
        if (choice.value == current)
            chosen = action;
        connect(action, &QAction::triggered, this, [this, where, input, value = choice.value] {
            if (where.isValid())
                m_model->setInputText(where, input, value);
        });
    }
    const QRect rect = inputRect(index, m_input);
    menu->setMinimumWidth(rect.width());
    if (chosen)
        menu->setActiveAction(chosen);
    menu->popup(viewport()->mapToGlobal(rect.bottomLeft() + QPoint(0, 2)));
}

void EntryGrid::typeAhead(const QString& text)
{
    const QModelIndex index = currentIndex();
    const auto options = m_model->choices(index, m_input);
    if (options.empty())
        return;
    const QString current = m_model->inputText(index, m_input);
    // The search starts just after the current value and wraps round, trying the current one last.
    // With "Oral", "Option", "Written" and "Oral" current, "o" picks "Option" and another "o" goes
    // past "Written" back to "Oral". A value found in no option starts the search at the first.
    size_t start = 0;
    for (size_t i = 0; i < options.size(); ++i) {
        if (options[i].value == current)
            start = i + 1;
    }
    // Each press of the same letter goes to the next value starting with it.
    for (size_t i = 0; i < options.size(); ++i) {
        const EntryModel::Choice& choice = options[(start + i) % options.size()];
        if (choice.caption.startsWith(text, Qt::CaseInsensitive)) {
            m_model->setInputText(index, m_input, choice.value);
            return;
        }
    }
}

void EntryGrid::clearCurrentInput()
{
    const QModelIndex index = currentIndex();
    // An input that is already empty is not written again.
    if (index.isValid() && !m_model->inputText(index, m_input).isEmpty())
        m_model->setInputText(index, m_input, QString());
}

void EntryGrid::copyCurrentInput()
{
    const QModelIndex index = currentIndex();
    if (index.isValid() && m_model->inputCount(index) > 0)
        QApplication::clipboard()->setText(m_model->inputText(index, m_input));
}

// Spreads tab-separated text over the grid, its first cell going to the current one. Nothing
// happens without a current cell that holds inputs, or in a read-only model.
void EntryGrid::pasteText(const QString& text)
{
    const QModelIndex start = currentIndex();
    if (!m_model || !start.isValid() || m_model->inputCount(start) == 0 || m_model->isReadOnly())
        return;
    std::vector<QStringList> block;
    for (const std::vector<std::string>& line : parseTabSeparated(text.toStdString())) {
        QStringList cells;
        for (const std::string& cell : line)
            cells << QString::fromStdString(cell);
        block.push_back(std::move(cells));
    }
    if (block.empty())
        return;
    // An installed handler gets the whole block and replaces the placing below.
    if (m_pasteHandler) {
        m_pasteHandler(block);
        return;
    }
    std::vector<EntryModel::TypedText> typed;
    int ignored = 0;
    for (size_t i = 0; i < block.size(); ++i) {
        const int row = start.row() + static_cast<int>(i);
        int column = start.column();
        for (const QString& cell : block[i]) {
            // Cells without inputs use up no pasted value: pasting "a", "b" at column 1 when
            // column 2 is plain text fills columns 1 and 3. Values past the last row or column
            // find no place and count as ignored.
            while (column < m_model->columnCount() && row < m_model->rowCount() && !hasInputs(row, column))
                ++column;
            if (const auto value = pastedText(row, column++, cell))
                typed.push_back(*value);
            else
                ++ignored;
        }
    }
    applyPaste(typed, ignored);
}

// Finds where one pasted cell goes and what it becomes there, without writing it. A position
// outside the grid, a cell without inputs, or a caption no choice has gives nullopt.
std::optional<EntryModel::TypedText> EntryGrid::pastedText(int row, int column, const QString& text) const
{
    if (!m_model || row < 0 || column < 0 || row >= m_model->rowCount() || column >= m_model->columnCount() ||
        !hasInputs(row, column))
        return std::nullopt;
    const QModelIndex index = m_model->index(row, column);
    // The block goes to the same input number in each cell, or to the last one where a cell has
    // fewer.
    const int input = std::min(m_input, lastInput(row, column));
    if (m_model->inputKind(index, input) != InputKind::Select)
        return EntryModel::TypedText{index, input, text};
    // A select is matched by the caption people see, ignoring case and outer spaces, and yields
    // the value behind it. An empty cell picks the choice whose value is empty, whatever its
    // caption.
    const QString caption = text.trimmed();
    for (const EntryModel::Choice& choice : m_model->choices(index, input)) {
        if (choice.caption.compare(caption, Qt::CaseInsensitive) == 0 || (caption.isEmpty() && choice.value.isEmpty()))
            return EntryModel::TypedText{index, input, choice.value};
    }
    return std::nullopt;
}

void EntryGrid::applyPaste(const std::vector<EntryModel::TypedText>& texts, int ignored)
{
    // The old texts have to be read before setInputTexts() overwrites them.
    std::vector<Replaced> replaced;
    for (const EntryModel::TypedText& typed : texts)
        replaced.push_back({typed.index, typed.input, m_model->inputText(typed.index, typed.input)});
    const int taken = m_model->setInputTexts(texts);
    // A paste of which nothing was taken keeps the undo of the one before.
    if (taken > 0)
        m_undo = std::move(replaced);
    // Texts the model turned down join those that found no place: 2 without a place, 10 sent and 7
    // taken report 7 and 5.
    emit pasted(taken, ignored + static_cast<int>(texts.size()) - taken);
}

// Puts the replaced texts back, leaving out those whose row or column has gone since. The list is
// emptied, so a second call restores nothing and returns false.
bool EntryGrid::undoPaste()
{
    std::vector<EntryModel::TypedText> texts;
    for (const Replaced& replaced : m_undo) {
        if (replaced.index.isValid())
            texts.push_back({replaced.index, replaced.input, replaced.text});
    }
    m_undo.clear();
    return m_model && m_model->setInputTexts(texts) > 0;
}

QRect EntryGrid::inputRect(const QModelIndex& index, int input) const
{
    return EntryDelegate::inputRect(visualRect(index), *m_model, index, input);
}

void EntryGrid::keyPressEvent(QKeyEvent* event)
{
    if (!m_model || m_model->rowCount() == 0 || m_model->columnCount() == 0) {
        event->ignore();
        return;
    }
    // The first key after a reset has no current input to act on, so it gets the first one. If no
    // cell has inputs the index stays invalid, which is why it is tested again below.
    if (!currentIndex().isValid() && (event->key() != Qt::Key_Escape))
        moveToEnd(true);
    const QModelIndex index = currentIndex();
    const bool select = index.isValid() && m_model->inputKind(index, m_input) == InputKind::Select;
    if (event->matches(QKeySequence::Paste)) {
        pasteText(QApplication::clipboard()->text());
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copyCurrentInput();
        return;
    }
    if (event->matches(QKeySequence::Undo)) {
        undoPaste();
        return;
    }
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Up:
        // Alt+Up on a select neither moves nor types: it falls through to event->ignore() at the
        // end.
        if (select && (event->modifiers() & Qt::AltModifier))
            break;
        moveInput(Move::Up);
        return;
    case Qt::Key_Down:
        if (select && (event->modifiers() & Qt::AltModifier)) {
            showChoices();
            return;
        }
        moveInput(Move::Down);
        return;
    case Qt::Key_Left:
        moveInput(Move::Left);
        return;
    case Qt::Key_Right:
        moveInput(Move::Right);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        moveInput(event->modifiers() & Qt::ShiftModifier ? Move::Up : Move::Down);
        return;
    case Qt::Key_Home:
    case Qt::Key_End: {
        const bool home = event->key() == Qt::Key_Home;
        if (control) {
            moveToEnd(home);
            return;
        }
        // Steps on until moveInput() finds no further input in the row.
        while (moveInput(home ? Move::Left : Move::Right)) {
        }
        return;
    }
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // A page is the number of whole rows in view, at least one: 300 pixels with rows of 86
        // give 3. The target row is clamped, so near an end the move stops at the first or last
        // row.
        const int rows = std::max(1, viewport()->height() / std::max(1, rowHeight(index.row())));
        const int row =
            std::clamp(index.row() + (event->key() == Qt::Key_PageUp ? -rows : rows), 0, m_model->rowCount() - 1);
        setCurrentInput(m_model->index(row, index.column()), m_input);
        return;
    }
    case Qt::Key_F2:
        if (select)
            showChoices();
        else
            editCurrentInput();
        return;
    case Qt::Key_Space:
        if (select) {
            showChoices();
            return;
        }
        // In a text input, Space goes on to isTyping() and starts an entry like any other
        // character.
        break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        clearCurrentInput();
        return;
    case Qt::Key_Escape:
        // Left to the parent, which may use Escape, as a dialog does to close.
        event->ignore();
        return;
    default:
        break;
    }
    if (isTyping(event)) {
        if (select)
            typeAhead(event->text());
        else
            startEditing(event);
        return;
    }
    event->ignore();
}

void EntryGrid::mousePressEvent(QMouseEvent* event)
{
    // Taking the focus makes an open editor lose it, on which the base delegate commits and closes
    // it before the current input changes.
    setFocus(Qt::MouseFocusReason);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!m_model || !index.isValid())
        return;
    if (m_model->inputCount(index) == 0) {
        // A text cell: the row's first input.
        for (int c = 0; c < m_model->columnCount(); ++c) {
            if (hasInputs(index.row(), c)) {
                setCurrentInput(m_model->index(index.row(), c), 0);
                break;
            }
        }
        return;
    }
    // A press in the gap between two inputs goes to the nearest, so a cell with inputs always
    // yields one.
    const int input = EntryDelegate::inputAt(visualRect(index), *m_model, index, event->position().toPoint());
    setCurrentInput(index, input);
    if (event->button() != Qt::LeftButton)
        return;
    if (m_model->inputKind(index, input) == InputKind::Select)
        showChoices();
    else
        editCurrentInput();
}

void EntryGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt reports the second press of a quick pair as a double click; treating it as a press keeps
    // fast clicking on inputs from losing one.
    mousePressEvent(event);
}

void EntryGrid::mouseMoveEvent(QMouseEvent* event)
{
    // No selection is dragged over the inputs.
    event->accept();
}

bool EntryGrid::focusNextPrevChild(bool next)
{
    // Tab steps through the inputs while the grid has the focus, and passes to the next widget
    // once moveInput() finds none left.
    if (hasFocus() && m_model && moveInput(next ? Move::Next : Move::Previous))
        return true;
    return QTableView::focusNextPrevChild(next);
}

void EntryGrid::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    if (!m_model)
        return;
    // Coming with Tab or Shift+Tab: the first or the last input.
    if (event->reason() == Qt::TabFocusReason)
        moveToEnd(true);
    else if (event->reason() == Qt::BacktabFocusReason)
        moveToEnd(false);
    // The ring is drawn only while the grid has the focus, so the current cell is repainted here
    // and in focusOutEvent().
    updateInput(currentIndex());
}

void EntryGrid::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    updateInput(currentIndex());
}

// Also covers changes of the current cell that the view makes itself, where m_input may be too
// large for the new cell. Both cells are repainted, since one loses the ring and the other gains
// it.
void EntryGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (current.isValid() && m_model)
        m_input = std::clamp(m_input, 0, std::max(0, m_model->inputCount(current) - 1));
    updateInput(previous);
    updateInput(current);
}

void EntryGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    if (m_stretchLast)
        applyColumnWidths();
    fitHeight();
}

void EntryGrid::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    // The grid may have been moved into another window since it was last shown, so the filter is
    // taken from the old window and set on the current one.
    if (window() != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        m_watchedWindow->installEventFilter(this);
    }
    fitHeight();
}

bool EntryGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_corner && event->type() == QEvent::Paint) {
        QPainter painter(m_corner);
        painter.fillRect(m_corner->rect(), QColor(0x0f, 0x17, 0x2a));
        TwoLineHeader::paintSectionText(&painter, m_corner->rect(), TwoLineHeader::Look::Dark, m_cornerCaption,
                                        QString());
        // Returning true keeps the button from painting itself over this.
        return true;
    }
    // The height limit is a share of the window's height, so it changes with the window even when
    // the grid is not resized.
    if (watched == m_watchedWindow && event->type() == QEvent::Resize)
        fitHeight();
    return QTableView::eventFilter(watched, event);
}

QSize EntryGrid::sizeHint() const
{
    return {600, height()};
}

// Sets the height to that of the content, held below a share of the window but not below a floor.
// With a header of 40, ten rows of 86 and a frame of 1, the content is 902; a window 1000 high and
// a share of 0.6 limit it to 600. In a window 300 high the limit would be 180, so the floor of 40
// + 172 + 2 = 214 applies.
void EntryGrid::fitHeight()
{
    if (!m_model)
        return;
    const int header = m_columns->isHidden() ? 0 : m_columns->thickness();
    const int rows = m_model->rowCount() * m_rows->defaultSectionSize();
    int width = m_rows->isHidden() ? 0 : m_rows->thickness();
    width += m_columns->length();
    int content = header + rows + 2 * frameWidth();
    // Columns wider than the widget bring up the horizontal scroll bar, whose height is added so
    // that it does not cover the last row.
    if (width + 2 * frameWidth() > this->width())
        content += horizontalScrollBar()->sizeHint().height();
    const QWidget* top = window();
    // A grid that is itself the window has nothing to take a share of, so its content is the
    // limit.
    const int limit = top && top != this ? static_cast<int>(top->height() * m_windowShare) : content;
    // At least the header and a row or two, however small the window.
    const int floor = header + std::min(rows, 2 * m_rows->defaultSectionSize()) + 2 * frameWidth();
    const int height = std::max(std::min(content, limit), floor);
    // setFixedHeight() leads back here through resizeEvent(); the comparison ends that round once
    // the height fits.
    if (height != this->height())
        setFixedHeight(height);
}

}  // namespace kerovane::ui

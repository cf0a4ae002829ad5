/*
 * Paints the inputs of a grid cell as drawn boxes and lays a real text editor over one of them
 * while it is typed in. A cell may hold several inputs but a model index names only the cell, so
 * the input number comes from the grid when the editor is created and then travels with the editor
 * as its "input" property. inputRect() gives the geometry for painting, hit testing, tool tips and
 * the editor alike. Closings asked for by the grid or by a key go through finish(), after which a
 * moving key hands over to the grid.
 */
#include "ui/widgets/entry_delegate.h"

#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolTip>

#include "ui/widgets/entry_grid.h"

namespace kerovane::ui {

namespace {

const QColor kInk(0x0f, 0x17, 0x2a);
const QColor kMuted(0x94, 0xa3, 0xb8);
const QColor kBorder(0xcb, 0xd5, 0xe1);
const QColor kRule(0xe2, 0xe8, 0xf0);
const QColor kDanger(0xdc, 0x26, 0x26);
const QColor kDangerBackground(0xff, 0xf1, 0xf2);
const QColor kReadOnlyBackground(0xf8, 0xfa, 0xfc);
constexpr qreal kRadius = 10;
constexpr int kTextPadding = 10;

int inputHeight(InputKind kind)
{
    return kind == InputKind::Lines ? EntryDelegate::kLinesHeight : EntryDelegate::kLineHeight;
}

QString editorText(QWidget* editor)
{
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        return line->text();
    if (auto* lines = qobject_cast<QPlainTextEdit*>(editor))
        return lines->toPlainText();
    return {};
}

// Tells typing from filling: both editors raise their modified flag when the user edits.
// setEditorData() uses the flag to spare typed text, setModelData() to skip untouched editors.
bool editorModified(QWidget* editor)
{
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        return line->isModified();
    if (auto* lines = qobject_cast<QPlainTextEdit*>(editor))
        return lines->document()->isModified();
    return false;
}

// A value that no choice carries is returned as it is, so the box shows it instead of looking
// empty.
QString choiceCaption(const EntryModel& model, const QModelIndex& index, int input, const QString& value)
{
    for (const EntryModel::Choice& choice : model.choices(index, input)) {
        if (choice.value == value)
            return choice.caption;
    }
    return value;
}

}  // namespace

EntryDelegate::EntryDelegate(EntryGrid& grid) : QStyledItemDelegate(&grid), m_grid(grid)
{
}

QRect EntryDelegate::inputRect(const QRect& cell, const EntryModel& model, const QModelIndex& index, int input)
{
    const int count = model.inputCount(index);
    int total = kGap * std::max(0, count - 1);
    for (int i = 0; i < count; ++i)
        total += inputHeight(model.inputKind(index, i));
    // The stack of inputs is centred in the cell. Two one-line inputs take 32 + 6 + 32 = 70
    // pixels, so in a cell 86 high the first starts 8 below the top and the second at 8 + 38 = 46.
    int top = cell.top() + (cell.height() - total) / 2;
    for (int i = 0; i < input; ++i)
        top += inputHeight(model.inputKind(index, i)) + kGap;
    return {cell.left() + kMargin, top, cell.width() - 2 * kMargin, inputHeight(model.inputKind(index, input))};
}

// Only the vertical distance counts, so a click in the side margin still finds its input. With
// boxes at 8 to 39 and 46 to 77, y = 42 is 3 from the first and 4 from the second and goes to the
// first. On a tie the upper input wins, because a later one must be strictly nearer.
int EntryDelegate::inputAt(const QRect& cell, const EntryModel& model, const QModelIndex& index, const QPoint& point)
{
    const int count = model.inputCount(index);
    int nearest = -1;
    int distance = 0;
    for (int i = 0; i < count; ++i) {
        const QRect rect = inputRect(cell, model, index, i);
        const int d = point.y() < rect.top() ? rect.top() - point.y() : std::max(0, point.y() - rect.bottom());
        if (nearest < 0 || d < distance) {
            nearest = i;
            distance = d;
        }
    }
    return nearest;
}

void EntryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const EntryModel*>(index.model());
    if (!model)
        return;
    const QRect cell = option.rect;
    painter->save();
    painter->fillRect(cell, Qt::white);
    painter->fillRect(QRect(cell.left(), cell.bottom(), cell.width(), 1), kRule);
    painter->fillRect(QRect(cell.right(), cell.top(), 1, cell.height()), QColor(0xf1, 0xf5, 0xf9));
    const int count = model->inputCount(index);
    if (count == 0) {
        QFont font = option.font;
        const QVariant wanted = model->data(index, Qt::FontRole);
        if (wanted.canConvert<QFont>())
            font = wanted.value<QFont>();
        painter->setFont(font);
        painter->setPen(kInk);
        const QRect text = cell.adjusted(12, 0, -12, 0);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(font).elidedText(model->data(index).toString(), Qt::ElideRight, text.width()));
    } else {
        // The ring needs the grid itself to have the focus; once an editor or another widget has
        // it, the current input is drawn like the others.
        const bool current = index == m_grid.currentIndex() && m_grid.hasFocus();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setFont(option.font);
        for (int i = 0; i < count; ++i)
            paintInput(painter, inputRect(cell, *model, index, i), *model, index, i,
                       current && i == m_grid.currentInput());
    }
    painter->restore();
}

void EntryDelegate::paintInput(QPainter* painter, const QRect& rect, const EntryModel& model, const QModelIndex& index,
                               int input, bool focused) const
{
    const InputKind kind = model.inputKind(index, input);
    const bool readOnly = model.isReadOnly();
    QString text = model.inputText(index, input);
    // The check takes the value as stored, so it has to come before a select's value is exchanged
    // for its caption.
    const bool invalid = !model.problemOf(index, input, text).isEmpty();
    if (kind == InputKind::Select)
        text = choiceCaption(model, index, input, text);
    const QRectF box = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    if (focused) {
        QColor ring = m_grid.primaryColor();
        ring.setAlphaF(0.14f);
        QPainterPath path;
        // The ring spreads about 4 pixels around the box, which stays inside the 6-pixel gap to
        // the next input and the 8-pixel side margin.
        path.addRoundedRect(box.adjusted(-4, -4, 4, 4), kRadius + 4, kRadius + 4);
        painter->fillPath(path, ring);
    }
    QPainterPath path;
    path.addRoundedRect(box, kRadius, kRadius);
    // Read-only outranks invalid for the background, whereas the border below lets invalid outrank
    // focused. A read-only input with a problem thus has the grey fill and a red border.
    painter->fillPath(path, readOnly ? kReadOnlyBackground : invalid ? kDangerBackground : QColor(Qt::white));
    QPen border(invalid ? kDanger : focused ? m_grid.primaryColor() : kBorder, invalid ? 2 : 1);
    painter->setPen(border);
    painter->drawPath(path);

    const QRect inner = rect.adjusted(kTextPadding, 0, -kTextPadding, 0);
    const QFontMetrics metrics(painter->font());
    if (text.isEmpty()) {
        const QString placeholder = model.placeholder(index, input);
        if (!placeholder.isEmpty()) {
            painter->setPen(kMuted);
            painter->drawText(inner, Qt::AlignLeft | Qt::AlignVCenter,
                              metrics.elidedText(placeholder, Qt::ElideRight, inner.width()));
        }
        // An empty select goes on, since its chevron still has to be drawn.
        if (kind != InputKind::Select)
            return;
    }
    painter->setPen(readOnly ? kMuted : kInk);
    switch (kind) {
    case InputKind::Line:
        painter->drawText(inner, Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(text, Qt::ElideRight, inner.width()));
        break;
    case InputKind::Select: {
        const QRect caption = inner.adjusted(0, 0, -18, 0);
        painter->drawText(caption, Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(text, Qt::ElideRight, caption.width()));
        // The drop-down chevron of the window's selects.
        const QPointF tip(inner.right() - 5, rect.center().y() + 2.5);
        painter->setPen(QPen(readOnly ? kMuted : kInk, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->drawPolyline(QPolygonF({tip + QPointF(-5, -5), tip, tip + QPointF(5, -5)}));
        break;
    }
    case InputKind::Lines:
        // Wrapped text may be taller than the box; the clip cuts it off there instead of letting
        // it run over the next input.
        painter->setClipRect(rect.adjusted(1, 1, -1, -1));
        painter->drawText(rect.adjusted(kTextPadding, 6, -kTextPadding, -4),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        painter->setClipping(false);
        break;
    }
}

// Opens an editor for the input the grid names through editingInput(), which must therefore be set
// before the view is asked to edit. A select gets no editor, as the grid offers its choices in a
// menu. A null result tells the view that nothing was opened.
QWidget* EntryDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const EntryModel*>(index.model());
    const int input = m_grid.editingInput();
    if (!model || input >= model->inputCount(index))
        return nullptr;
    const InputKind kind = model->inputKind(index, input);
    if (kind == InputKind::Select)
        return nullptr;
    QWidget* editor = nullptr;
    // The handlers below live as long as the editor, during which rows may be moved or removed. A
    // persistent index follows such changes or turns invalid, where a plain one would go stale.
    const QPersistentModelIndex where(index);
    const auto showValidity = [model, where, input](QWidget* widget, const QString& text) {
        if (!where.isValid())
            return;
        const QString issue = model->problemOf(where, input, text);
        if (widget->property("invalid").toBool() == !issue.isEmpty())
            return;
        widget->setProperty("invalid", !issue.isEmpty());
        widget->setToolTip(issue);
        // Style sheet rules that select on a property are evaluated when the widget is polished,
        // so the new "invalid" value shows only after this. The early return above spares the work
        // on keystrokes that leave the state as it was.
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
    };
    if (kind == InputKind::Line) {
        auto* line = new QLineEdit(parent);
        line->setPlaceholderText(model->placeholder(index, input));
        // Unlike textEdited, textChanged also fires when setEditorData() fills the line, so a
        // stored text with a problem is marked as soon as the editor opens.
        connect(line, &QLineEdit::textChanged, line,
                [line, showValidity](const QString& text) { showValidity(line, text); });
        if (const QString cleared = model->clearedText(index, input); !cleared.isEmpty()) {
            // Erased, it shows what it stands for, selected so that typing replaces it.
            connect(line, &QLineEdit::textEdited, line, [line, cleared](const QString& text) {
                if (!text.isEmpty())
                    return;
                line->setText(cleared);
                // setText() resets the modified flag; without raising it again setModelData()
                // would take the editor for untouched and keep the old text.
                line->setModified(true);
                line->selectAll();
            });
        }
        editor = line;
    } else {
        auto* lines = new QPlainTextEdit(parent);
        lines->setTabChangesFocus(true);
        lines->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        editor = lines;
    }
    editor->setObjectName(QStringLiteral("gridEditor"));
    editor->setAccessibleName(model->inputName(index, input));
    editor->setProperty("input", input);
    // The view calls this method as const, hence the mutable member. The QPointer turns null by
    // itself if the view destroys the editor.
    m_editor = editor;
    return editor;
}

void EntryDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const EntryModel*>(index.model());
    if (!model)
        return;
    const QString text = model->inputText(index, editor->property("input").toInt());
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        // Only a fresh editor is filled: the model's later changes do not
        // overwrite what is being typed.
        if (!line->isModified())
            line->setText(text);
    } else if (auto* lines = qobject_cast<QPlainTextEdit*>(editor)) {
        if (!lines->document()->isModified()) {
            lines->setPlainText(text);
            lines->moveCursor(QTextCursor::End);
            // Filling the text must not count as typing, or leaving the editor would write to the
            // model.
            lines->document()->setModified(false);
        }
    }
}

void EntryDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* entries = qobject_cast<EntryModel*>(model);
    // An editor opened and left without typing changes nothing.
    if (!entries || !editorModified(editor))
        return;
    entries->setInputText(index, editor->property("input").toInt(), editorText(editor));
}

// Uses the rectangle the input is painted in, so the editor covers the drawn box exactly, also
// after scrolling or resizing.
void EntryDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    const auto* model = qobject_cast<const EntryModel*>(index.model());
    if (model)
        editor->setGeometry(inputRect(option.rect, *model, index, editor->property("input").toInt()));
}

bool EntryDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                              const QModelIndex& index)
{
    const auto* model = qobject_cast<const EntryModel*>(index.model());
    if (!model || event->type() != QEvent::ToolTip || model->inputCount(index) == 0)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const int input = inputAt(option.rect, *model, index, event->pos());
    const QString issue = input >= 0 ? model->problem(index, input) : QString();
    // The tip of a neighbouring input may still be showing when the mouse reaches one without a
    // problem, so it is taken down here.
    if (issue.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return false;
    }
    // Given the input's rectangle, Qt hides the tip once the mouse leaves that input, even inside
    // the same cell.
    QToolTip::showText(event->globalPos(), issue, view->viewport(), inputRect(option.rect, *model, index, input));
    return true;
}

void EntryDelegate::commitOpenEditor()
{
    if (m_editor)
        finish(m_editor, true);
}

void EntryDelegate::revertOpenEditor()
{
    if (m_editor)
        finish(m_editor, false);
}

// The commit has to come first, because closeEditor makes the view give up the editor whose text
// is to be read. m_editor is cleared without waiting for the widget to be destroyed, so a second
// commit or revert finds nothing to do. The comparison leaves alone an editor that was opened
// meanwhile.
void EntryDelegate::finish(QWidget* editor, bool commit)
{
    if (commit)
        emit commitData(editor);
    emit closeEditor(editor, commit ? QAbstractItemDelegate::NoHint : QAbstractItemDelegate::RevertModelCache);
    if (m_editor == editor)
        m_editor = nullptr;
}

// Decides on every key pressed in an open editor: true means the key was used up here, false lets
// the editor handle it. Key presses do not reach the base class, whose own handling of Tab, Enter
// and Escape is thus replaced. Other events still go there, among them the loss of focus that
// commits and closes an editor.
bool EntryDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QWidget*>(object);
    if (!editor || event->type() != QEvent::KeyPress)
        return QStyledItemDelegate::eventFilter(object, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool lines = qobject_cast<QPlainTextEdit*>(editor) != nullptr;
    const bool shift = key->modifiers() & Qt::ShiftModifier;
    const bool control = key->modifiers() & Qt::ControlModifier;
    // Commits before moving, so the typed text is stored while its input is still the current one.
    const auto leave = [this, editor](EntryGrid::Move move) {
        finish(editor, true);
        m_grid.moveAfterEditing(move);
        return true;
    };
    if (key->matches(QKeySequence::Paste)) {
        // A block copied from a spreadsheet fills the grid, not this input.
        const QString text = QApplication::clipboard()->text();
        // "12", tab, "14" goes to the grid from either kind of editor. "12", newline, "14" does so
        // only from a one-line editor, since a multi-line one can hold it. Trimming keeps a single
        // copied cell with a newline at its end an ordinary paste.
        if (text.contains(QLatin1Char('\t')) || (!lines && text.trimmed().contains(QLatin1Char('\n')))) {
            // The editor is dropped, not committed, so its half-typed text cannot count as a
            // change of its own next to the pasted block.
            finish(editor, false);
            m_grid.pasteText(text);
            return true;
        }
        return false;
    }
    switch (key->key()) {
    case Qt::Key_Tab:
        if (control)
            return false;
        return leave(shift ? EntryGrid::Move::Previous : EntryGrid::Move::Next);
    case Qt::Key_Backtab:
        return leave(EntryGrid::Move::Previous);
    case Qt::Key_Escape:
        finish(editor, false);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A new line in a multi-line text; Ctrl+Enter leaves it.
        if (lines && !control)
            return false;
        return leave(shift ? EntryGrid::Move::Up : EntryGrid::Move::Down);
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (lines)
            return false;
        return leave(key->key() == Qt::Key_Up ? EntryGrid::Move::Up : EntryGrid::Move::Down);
    case Qt::Key_Left:
    case Qt::Key_Right:
        // The arrows leave the input only if typing started over its old value, as in a
        // spreadsheet. In an editor opened by a click or F2 they move the text cursor.
        if (lines || !m_grid.typingOver())
            return false;
        return leave(key->key() == Qt::Key_Left ? EntryGrid::Move::Left : EntryGrid::Move::Right);
    default:
        return false;
    }
}

}  // namespace kerovane::ui

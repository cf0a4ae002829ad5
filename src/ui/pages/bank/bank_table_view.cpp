/*
 * Shows the bank's model as a table whose height follows its rows and whose last column holds two
 * painted buttons instead of widgets. The delegate draws the buttons and tests clicks against the
 * same rectangles, and clicks and keys alike end in actionTriggered, which leaves the work to the
 * listener. After a model reset the columns are fitted before the height, because the height
 * includes a scroll bar when the columns are wider than the view.
 */
#include "ui/pages/bank/bank_table_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

#include "ui/pages/bank/bank_list_model.h"

namespace kerovane::ui {

namespace {

// Used for the row sections and again in sizeHint(), so the computed height agrees with the rows
// drawn.
constexpr int kRowHeight = 44;
// Beyond this many rows the table stops growing and scrolls inside itself.
constexpr int kVisibleRows = 12;
constexpr int kButtonHeight = 28;
constexpr int kButtonGap = 8;
// The same 10 pixels as the item padding in the view's style sheet; the two should change
// together.
constexpr int kCellPadding = 10;

const QString& caption(BankTableView::Action action)
{
    // The strings are static because the function returns a reference, which must stay valid after
    // the call.
    static const QString consult = QStringLiteral("Consulter");
    static const QString remove = QStringLiteral("Supprimer");
    return action == BankTableView::Action::Consult ? consult : remove;
}

// Measuring and painting both take their font from here; with two different fonts a caption could
// overflow its button or the column.
QFont buttonFont(const QFont& base)
{
    QFont font = base;
    font.setPixelSize(12);
    font.setWeight(QFont::ExtraBold);
    return font;
}

// The two buttons of a cell, left to right.
QRect buttonRect(const QRect& cell, const QFont& base, BankTableView::Action action)
{
    const QFontMetrics metrics(buttonFont(base));
    // The 24 pixels leave 12 on each side of the centred caption. For a cell at x 500, y 88 and 44
    // high, with a caption 60 wide, the first button starts at 510, 96 and is 84 wide; the second
    // starts at 510 + 84 + 8 = 602.
    const int consultWidth = metrics.horizontalAdvance(caption(BankTableView::Action::Consult)) + 24;
    const int removeWidth = metrics.horizontalAdvance(caption(BankTableView::Action::Remove)) + 24;
    const int top = cell.top() + (cell.height() - kButtonHeight) / 2;
    const int left = cell.left() + kCellPadding;
    if (action == BankTableView::Action::Consult)
        return {left, top, consultWidth, kButtonHeight};
    return {left + consultWidth + kButtonGap, top, removeWidth, kButtonHeight};
}

// Draws the "Actions" cell as the small plain and danger buttons of the
// style sheet, and turns a click on one into the view's signal.
class ActionsDelegate : public QStyledItemDelegate {
public:
    // The view is passed as the parent as well, so it owns the delegate and the reference kept
    // here stays valid.
    explicit ActionsDelegate(BankTableView& view) : QStyledItemDelegate(&view), m_view(view) { }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The row's background and rule, then the buttons over them.
        QStyledItemDelegate::paint(painter, option, index);
        // The delegate serves the whole table; the other columns are finished after the base class
        // has painted them.
        if (index.column() != BankListModel::Actions)
            return;
        // The same painter goes on to other cells, so the font, pen and hint set here must be
        // undone by the restore() below.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setFont(buttonFont(option.font));
        for (auto action : {BankTableView::Action::Consult, BankTableView::Action::Remove}) {
            // The half-pixel inset keeps the smoothed edge inside the button: 84 by 28 becomes 83
            // by 27.
            const QRectF rect = QRectF(buttonRect(option.rect, option.font, action)).adjusted(0.5, 0.5, -0.5, -0.5);
            QPainterPath shape;
            shape.addRoundedRect(rect, 11, 11);
            if (action == BankTableView::Action::Consult) {
                painter->fillPath(shape, QColor(0xe2, 0xe8, 0xf0));
                painter->setPen(QColor(0x0f, 0x17, 0x2a));
            } else {
                QLinearGradient fill(rect.topLeft(), rect.topRight());
                fill.setColorAt(0, QColor(0xdc, 0x26, 0x26));
                fill.setColorAt(1, QColor(0xfb, 0x71, 0x85));
                painter->fillPath(shape, fill);
                painter->setPen(Qt::white);
            }
            painter->drawText(rect, Qt::AlignCenter, caption(action));
        }
        painter->restore();
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        // The action fires on release of the left button, inside a button's rectangle. A release
        // elsewhere in the cell falls through to the base class.
        if (index.column() == BankListModel::Actions && event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                for (auto action : {BankTableView::Action::Consult, BankTableView::Action::Remove}) {
                    if (buttonRect(option.rect, option.font, action).contains(mouse->position().toPoint())) {
                        emit m_view.actionTriggered(index.row(), action);
                        // True marks the event as handled.
                        return true;
                    }
                }
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

private:
    BankTableView& m_view;
};

}  // namespace

BankTableView::BankTableView(BankListModel& model, QWidget* parent) : QTableView(parent), m_model(model)
{
    setObjectName(QStringLiteral("bankTable"));
    setAccessibleName(QStringLiteral("Bulletins de la banque"));
    setToolTip(QStringLiteral("Entrée : consulter le bulletin choisi. Suppr : le supprimer."));
    // The view does not take ownership of the model, which has to outlive it; m_model keeps the
    // typed reference for the calls the base class does not offer.
    setModel(&model);
    setItemDelegate(new ActionsDelegate(*this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // No cell opens an editor, yet mouse events still reach the delegate's editorEvent(), on which
    // the buttons depend.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::StrongFocus);
    setShowGrid(false);
    setWordWrap(false);
    setAlternatingRowColors(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setProperty("simpleTable", true);
    setStyleSheet(QStringLiteral("QTableView { background: transparent; border: none; color: #0f172a; "
                                 "selection-background-color: #e0f2fe; selection-color: #0f172a; outline: none; }"
                                 "QTableView::item { border-bottom: 1px solid #e2e8f0; padding: 0 10px; }"));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    // A reset gives the header its default sections back.
    connect(&model, &QAbstractItemModel::modelReset, this, [this] {
        fitColumns();
        fitHeight();
    });
    // A first fit for the model as it stands, since the connection above acts only from the next
    // reset on.
    fitColumns();
    fitHeight();
}

QRect BankTableView::actionRect(int row, Action action) const
{
    // The rectangle is in viewport coordinates, like visualRect(), and comes from the function the
    // delegate uses, so it matches the button drawn.
    return buttonRect(visualRect(m_model.index(row, BankListModel::Actions)), font(), action);
}

void BankTableView::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex current = currentIndex();
    // Without a current row, Enter and Delete go to the base class like the other keys.
    if (current.isValid()) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            emit actionTriggered(current.row(), Action::Consult);
            return;
        }
        if (event->key() == Qt::Key_Delete) {
            emit actionTriggered(current.row(), Action::Remove);
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

QSize BankTableView::sizeHint() const
{
    // Three rows ask for 3 * 44 = 132 pixels and thirty for 12 * 44 = 528, plus the header, the
    // frame and perhaps the scroll bar. An empty list leaves no room for rows.
    const int rows = std::min(m_model.rowCount(), kVisibleRows);
    const int header = horizontalHeader()->sizeHint().height();
    // Columns wider than the view add the sideways scroll bar under the rows.
    const bool sideways = horizontalHeader()->length() > width() - 2 * frameWidth();
    const int scroll = sideways ? horizontalScrollBar()->sizeHint().height() : 0;
    return {QTableView::sizeHint().width(), header + rows * kRowHeight + scroll + 2 * frameWidth()};
}

QSize BankTableView::minimumSizeHint() const
{
    // The minimum height equals the wanted one, so a layout has no leave to squeeze the rows.
    return {300, sizeHint().height()};
}

void BankTableView::resizeEvent(QResizeEvent* event)
{
    // The base class goes first, as sizeHint() below reads the header's length.
    QTableView::resizeEvent(event);
    // After the layout's pass: the sideways scroll bar comes and goes with
    // the width.
    if (sizeHint().height() != height())
        QMetaObject::invokeMethod(this, &BankTableView::fitHeight, Qt::QueuedConnection);
}

void BankTableView::fitColumns()
{
    // The pupil's name takes the room left; the other columns are as wide as what
    // they hold at most, measured on sample texts rather than on every row.
    QHeaderView* header = horizontalHeader();
    // This floor also holds for the stretched name column. When the view is too narrow for the
    // columns together, they stay wider than it and the sideways scroll bar appears.
    header->setMinimumSectionSize(60);
    // This call sets the mode of all the columns, so it must come before the exception made for
    // the name; the other way round it would undo the stretch.
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionResizeMode(BankListModel::StudentName, QHeaderView::Stretch);
    QFont headerFont = header->font();
    headerFont.setWeight(QFont::ExtraBold);
    const QFontMetrics text(font());
    const QFontMetrics bold(headerFont);
    const auto fit = [&](int column, const QString& sample) {
        const QString title = m_model.headerData(column, Qt::Horizontal).toString();
        // The wider of sample and title wins, plus 2 * 10 + 16 = 36 pixels: a sample of 70 under a
        // title of 45 gives 106.
        header->resizeSection(column, std::max(text.horizontalAdvance(sample), bold.horizontalAdvance(title)) +
                                          2 * kCellPadding + 16);
    };
    fit(BankListModel::ClassName, QStringLiteral("Terminale A"));
    fit(BankListModel::Period, QStringLiteral("Trimestre 3"));
    fit(BankListModel::Average, QStringLiteral("20,00"));
    fit(BankListModel::Rank, QStringLiteral("100"));
    fit(BankListModel::CreatedAt, QStringLiteral("2026-12-31 23:59:59"));
    const QFontMetrics buttons(buttonFont(font()));
    // The 48 is twice the 24 that buttonRect() adds to a caption, so the column holds just the two
    // buttons, the gap and the padding. Captions of 60 and 66 give 60 + 66 + 48 + 8 + 20 = 202.
    header->resizeSection(BankListModel::Actions, buttons.horizontalAdvance(caption(Action::Consult)) +
                                                      buttons.horizontalAdvance(caption(Action::Remove)) + 48 +
                                                      kButtonGap + 2 * kCellPadding);
}

void BankTableView::fitHeight()
{
    // A changed height brings another resizeEvent(), which queues this method again only while the
    // hint and the height differ.
    setFixedHeight(sizeHint().height());
}

}  // namespace kerovane::ui

/*
 * Shows the pupil cards in a list that never scrolls by itself: its height is fixed to the row
 * count times the delegate's row height. That height is worked out again after each model reset
 * and each change of window layout. The delegate does the drawing and reports clicks, while the
 * view passes it the layout, the closed year and the colours, then repaints.
 */
#include "ui/pages/students/student_list_view.h"

#include "ui/pages/students/student_list_model.h"
#include "ui/widgets/student_photos.h"

namespace kerovane::ui {

StudentListView::StudentListView(StudentListModel& model, StudentPhotos& photos, QWidget* parent)
    : QListView(parent), m_model(model)
{
    setObjectName(QStringLiteral("studentList"));
    m_delegate = new StudentCardDelegate(model, photos, this);
    setItemDelegate(m_delegate);
    setModel(&model);
    // One height serves every row, which fitHeight relies on when it multiplies.
    setUniformItemSizes(true);
    QListView::setLayoutMode(QListView::SinglePass);
    setSelectionMode(QAbstractItemView::NoSelection);
    // No click or key opens an editor by itself; the explicit edit() on selectClicked below does,
    // and it needs the model's editable flag.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::ArrowCursor);
    connect(m_delegate, &StudentCardDelegate::selectClicked, this, [this](const QModelIndex& index) { edit(index); });
    // A new state and a new filter both reach the view as a model reset, so this one connection
    // keeps the height right for both.
    connect(&model, &QAbstractItemModel::modelReset, this, &StudentListView::fitHeight);
    connect(&photos, &StudentPhotos::arrived, viewport(), qOverload<>(&QWidget::update));
    fitHeight();
}

// Inside a QListView plain LayoutMode means Qt's own enum, hence the ui:: prefix.
void StudentListView::setWindowLayout(ui::LayoutMode mode)
{
    // The delegate learns the mode first, since fitHeight asks it for the row height.
    m_delegate->setLayoutMode(mode);
    fitHeight();
    doItemsLayout();
}

void StudentListView::setYearClosed(bool closed)
{
    m_delegate->setYearClosed(closed);
    viewport()->update();
}

void StudentListView::setPrimaryColor(const QColor& color)
{
    m_primary = color;
    // The delegate takes both colours at once, so each setter sends the other one along as last
    // stored.
    m_delegate->setColors(m_primary, m_secondary);
    viewport()->update();
}

void StudentListView::setSecondaryColor(const QColor& color)
{
    m_secondary = color;
    m_delegate->setColors(m_primary, m_secondary);
    viewport()->update();
}

QRect StudentListView::controlRect(int row, StudentCardDelegate::Control control) const
{
    return m_delegate->controlRect(visualRect(m_model.index(row)), control);
}

QSize StudentListView::sizeHint() const
{
    return {400, m_model.rowCount() * m_delegate->rowHeight()};
}

QSize StudentListView::minimumSizeHint() const
{
    return {200, sizeHint().height()};
}

void StudentListView::fitHeight()
{
    setFixedHeight(m_model.rowCount() * m_delegate->rowHeight());
}

}  // namespace kerovane::ui

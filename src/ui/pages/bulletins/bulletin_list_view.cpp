/*
 * Draws the pupils as painted rows and reports which one is current. The delegate paints a row
 * from the model's three roles and asks the view for its colour and focus each time, so a new
 * colour needs only a repaint. The view's height is fixed through fitHeight, whose limit is
 * remembered and applied again when the model resets. A change of current row passes through
 * currentChanged, which selects the row and then emits chosen.
 */
#include "ui/pages/bulletins/bulletin_list_view.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

#include "ui/pages/bulletins/bulletin_list_model.h"

namespace kerovane::ui {

namespace {

// One row: the name, the average in bold primary, the rank in small grey.
class BulletinRowDelegate : public QStyledItemDelegate {
public:
    // The view is const here and cannot be the parent; the view's constructor sets that
    // afterwards.
    explicit BulletinRowDelegate(const BulletinListView& view) : QStyledItemDelegate(nullptr), m_view(view) { }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return {200, BulletinListView::kRowHeight + BulletinListView::kRowGap};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QColor primary = m_view.primaryColor();
        const bool chosen = option.state & QStyle::State_Selected;
        // HasFocus marks the current row; asking the view too keeps the thick outline for a list
        // that has the keyboard.
        const bool focused = chosen && (option.state & QStyle::State_HasFocus) && m_view.hasFocus();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The gap belongs to the item's 84 px, so it is left unpainted below the 76 px row.
        const QRect row = option.rect.adjusted(0, 0, 0, -BulletinListView::kRowGap);
        // Half the widest pen, 3 px, so that the outline stays inside the row.
        const QRectF box = QRectF(row).adjusted(1.5, 1.5, -1.5, -1.5);
        QPainterPath outline;
        outline.addRoundedRect(box, 14, 14);
        // Primary at 10 % over white for the chosen row.
        const QColor tint(255 - (255 - primary.red()) / 10, 255 - (255 - primary.green()) / 10,
                          255 - (255 - primary.blue()) / 10);
        // With the default primary, 17 in each channel, the tint is 255 - 238 / 10 = 232.
        painter->fillPath(outline, chosen ? tint : QColor(Qt::white));
        painter->setPen(QPen(chosen ? primary : QColor(0xe2, 0xe8, 0xf0), chosen ? (focused ? 3 : 2) : 1));
        painter->drawPath(outline);
        painter->setRenderHint(QPainter::Antialiasing, false);

        const QRect inner = row.adjusted(14, 9, -14, -9);
        QFont name = option.font;
        name.setPixelSize(14);
        name.setWeight(QFont::Bold);
        QFont average = name;
        average.setWeight(QFont::Black);
        QFont rank = option.font;
        rank.setPixelSize(12);
        const int nameHeight = QFontMetrics(name).height();
        const int averageHeight = QFontMetrics(average).height();
        const int rankHeight = QFontMetrics(rank).height();
        int y = inner.top();
        painter->setFont(name);
        painter->setPen(QColor(0x0f, 0x17, 0x2a));
        painter->drawText(QRect(inner.left(), y, inner.width(), nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(name).elidedText(index.data().toString(), Qt::ElideRight, inner.width()));
        y += nameHeight + 1;
        painter->setFont(average);
        painter->setPen(primary);
        painter->drawText(QRect(inner.left(), y, inner.width(), averageHeight), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(BulletinListModel::AverageRole).toString());
        y += averageHeight + 1;
        painter->setFont(rank);
        painter->setPen(QColor(0x64, 0x74, 0x8b));
        painter->drawText(QRect(inner.left(), y, inner.width(), rankHeight), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(BulletinListModel::RankRole).toString());
        painter->restore();
    }

private:
    const BulletinListView& m_view;
};

}  // namespace

BulletinListView::BulletinListView(BulletinListModel& model, QWidget* parent) : QListView(parent)
{
    setObjectName(QStringLiteral("bulletinList"));
    setAccessibleName(QStringLiteral("Élèves"));
    auto* delegate = new BulletinRowDelegate(*this);
    // setItemDelegate does not take ownership; the parent makes the delegate go with the view.
    delegate->setParent(this);
    setItemDelegate(delegate);
    setModel(&model);
    setUniformItemSizes(true);
    setSpacing(0);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    // A new set changes the number of rows, so the height is worked out again under the last
    // limit.
    connect(&model, &QAbstractItemModel::modelReset, this, [this] { fitHeight(m_limit); });
}

void BulletinListView::setPrimaryColor(const QColor& color)
{
    m_primary = color;
    viewport()->update();
}

int BulletinListView::contentHeight() const
{
    // Five rows need 5 * 84 = 420 px; the last row's gap is counted too.
    return model()->rowCount() * (kRowHeight + kRowGap);
}

void BulletinListView::fitHeight(int maximum)
{
    // Kept for the next model reset. An empty list gets a height of 0.
    m_limit = maximum;
    setFixedHeight(std::min(contentHeight(), maximum));
}

void BulletinListView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The base class goes first, as it repaints the rows and scrolls to the current one.
    QListView::currentChanged(current, previous);
    // The chosen row is the selected one too, so that it is drawn as chosen.
    if (current.isValid())
        selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
    // Emitted last, so that listeners find the selection already moved.
    emit chosen(current.isValid() ? current.row() : -1);
}

}  // namespace kerovane::ui

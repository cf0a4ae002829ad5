/*
 * Paints header sections directly from the model: paintSection() fetches the two texts and fills
 * the background for the look, then paintSectionText() lays them out. The size functions answer
 * from a stored thickness and never look at the texts, so a long caption is cut with an ellipsis
 * instead of widening the header.
 */
#include "ui/widgets/two_line_header.h"

#include <QPainter>

#include "ui/widgets/entry_model.h"

namespace kerovane::ui {

namespace {

constexpr int kPadding = 12;
const QColor kInk(0x0f, 0x17, 0x2a);

}  // namespace

// The default thickness is a height of 58 for a horizontal header and a width of 220 for a
// vertical one. Fixed sections cannot be dragged by the user, only resized by code.
TwoLineHeader::TwoLineHeader(Qt::Orientation orientation, Look look, QWidget* parent)
    : QHeaderView(orientation, parent), m_look(look), m_thickness(orientation == Qt::Horizontal ? 58 : 220)
{
    setSectionsClickable(false);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Fixed);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TwoLineHeader::setThickness(int thickness)
{
    m_thickness = thickness;
    // Tells the enclosing layout to ask for sizeHint() again.
    updateGeometry();
}

QSize TwoLineHeader::sizeHint() const
{
    // The sections' own sizes are set by the grid; only the thickness is the
    // header's to say.
    return orientation() == Qt::Horizontal ? QSize(length(), m_thickness) : QSize(m_thickness, length());
}

// The section index is ignored on purpose: the answer is the same for each section and costs no
// call to the model.
QSize TwoLineHeader::sectionSizeFromContents(int) const
{
    return orientation() == Qt::Horizontal ? QSize(defaultSectionSize(), m_thickness)
                                           : QSize(m_thickness, defaultSectionSize());
}

void TwoLineHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid() || !model())
        return;
    const QString caption = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    const QString second = model()->headerData(logicalIndex, orientation(), EntryModel::kSecondLineRole).toString();
    painter->save();
    if (m_look == Look::Dark) {
        painter->fillRect(rect, kInk);
        // QRect::right() is left + width - 1, so this line fills the last pixel column inside the
        // section and does not spill into the next.
        painter->fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), QColor(255, 255, 255, 30));
    } else {
        painter->fillRect(rect, Qt::white);
        painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), QColor(0xe2, 0xe8, 0xf0));
        painter->fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), QColor(0xcb, 0xd5, 0xe1));
    }
    paintSectionText(painter, rect, m_look, caption, second);
    painter->restore();
}

void TwoLineHeader::paintSectionText(QPainter* painter, const QRect& rect, Look look, const QString& caption,
                                     const QString& secondLine)
{
    // The painter's font and pen are left changed on return. paintSection() wraps the call in
    // save() and restore(); another caller that goes on painting must do likewise.
    QFont bold = painter->font();
    bold.setPixelSize(14);
    bold.setWeight(QFont::ExtraBold);
    QFont small = painter->font();
    small.setPixelSize(12);
    small.setWeight(look == Look::Dark ? QFont::DemiBold : QFont::Normal);
    const QFontMetrics boldMetrics(bold);
    const QFontMetrics smallMetrics(small);
    const QRect text = rect.adjusted(kPadding, 0, -kPadding, 0);
    const int gap = 2;
    const int height = boldMetrics.height() + (secondLine.isEmpty() ? 0 : gap + smallMetrics.height());
    // Centres the lines as one block. With line heights of 18 and 15 the block is 18 + 2 + 15 =
    // 35, so in a section 58 high it starts (58 - 35) / 2 = 11 below the top. Without a second
    // line the caption is centred alone.
    int top = text.top() + (text.height() - height) / 2;

    painter->setFont(bold);
    painter->setPen(look == Look::Dark ? QColor(Qt::white) : kInk);
    painter->drawText(QRect(text.left(), top, text.width(), boldMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      boldMetrics.elidedText(caption, Qt::ElideRight, text.width()));
    if (!secondLine.isEmpty()) {
        top += boldMetrics.height() + gap;
        painter->setFont(small);
        painter->setPen(look == Look::Dark ? QColor(255, 255, 255, 200) : QColor(0x64, 0x74, 0x8b));
        painter->drawText(QRect(text.left(), top, text.width(), smallMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          smallMetrics.elidedText(secondLine, Qt::ElideRight, text.width()));
    }
}

}  // namespace kerovane::ui

/*
 * Paints each pupil as a card and makes its drawn controls answer the mouse. The geometry is
 * shared: paint() draws at the rectangles of controlRect(), editorEvent() tests clicks against
 * them, and updateEditorGeometry() lays the real drop-down over the drawn one, so a control is
 * moved by changing that method alone. A click on the select only emits a signal with the index;
 * once an editor is opened on that index, createEditor() supplies the combo box, and the class
 * picked leaves through classChosen. The setters just store their values, so the caller has to
 * have the view laid out or repainted.
 */
#include "ui/pages/students/student_card_delegate.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include "ui/pages/students/student_list_model.h"
#include "ui/widgets/student_photos.h"

namespace kerovane::ui {

namespace {

// The gap belongs to the row's height and is taken off its bottom by cardRect(), so the view
// itself needs no spacing.
constexpr int kGap = 10;  // between cards
constexpr int kPadding = 14;  // inside a card
constexpr int kAvatar = 48;
constexpr int kControlHeight = 34;
constexpr int kSelectWidth = 220;
constexpr int kSpacing = 8;

const QString kEditText = QStringLiteral("Modifier");
const QString kDeleteText = QStringLiteral("Supprimer");
const QString kSelectText = QStringLiteral("Ajouter à une classe");

// Sizes are in pixels, not points, because the text has to fit rectangles whose heights are fixed
// in pixels.
QFont withSize(QFont font, int pixels, int weight)
{
    font.setPixelSize(pixels);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

// Takes a brush so that a flat colour and a gradient both work. The pen and font set here stay on
// the painter afterwards.
void drawButton(QPainter* painter, const QRectF& rect, const QString& text, const QBrush& background,
                const QColor& textColor, const QFont& font)
{
    QPainterPath path;
    path.addRoundedRect(rect, 11, 11);
    painter->fillPath(path, background);
    painter->setPen(textColor);
    painter->setFont(font);
    painter->drawText(rect, Qt::AlignCenter, text);
}

}  // namespace

// Keeps references to the model and the photos, which must both outlive the delegate.
StudentCardDelegate::StudentCardDelegate(const StudentListModel& model, StudentPhotos& photos, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model), m_photos(photos)
{
}

void StudentCardDelegate::setColors(const QColor& primary, const QColor& secondary)
{
    m_primary = primary;
    m_secondary = secondary;
}

// Wide: 14 + 48 + 14 for the avatar and its padding, plus the gap of 10, gives 86. Narrow adds a
// line of controls under the avatar, 34 + 14 more, which gives 134. controlRect() relies on the
// same sums.
int StudentCardDelegate::rowHeight() const
{
    const int top = kPadding + kAvatar + kPadding;
    if (m_mode == LayoutMode::Narrow)
        return top + kControlHeight + kPadding + kGap;
    return top + kGap;
}

QSize StudentCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The width of 400 is a fallback for when the option carries no width yet.
    return {option.rect.width() > 0 ? option.rect.width() : 400, rowHeight()};
}

QRect StudentCardDelegate::cardRect(const QRect& itemRect) const
{
    return itemRect.adjusted(0, 0, 0, -kGap);
}

// Adds 12 pixels on each side of the text. The size and weight must stay those of buttonFont in
// paint(), or the captions would no longer fit their buttons.
int StudentCardDelegate::buttonWidth(const QString& text) const
{
    return QFontMetrics(withSize(QFont(), 12, QFont::ExtraBold)).horizontalAdvance(text) + 24;
}

// Places the controls from right to left: delete against the padding, then edit, then the select,
// each position depending on the one before.
QRect StudentCardDelegate::controlRect(const QRect& itemRect, Control control) const
{
    const QRect card = cardRect(itemRect);
    const int editWidth = buttonWidth(kEditText);
    const int deleteWidth = buttonWidth(kDeleteText);
    int top;
    // QRect::right() is the last pixel inside, hence the + 1. For a card 800 wide starting at 0,
    // right() is 799 and this gives 786, which leaves pixels 786 to 799 free as padding.
    int right = card.right() - kPadding + 1;
    int selectWidth = kSelectWidth;
    if (m_mode == LayoutMode::Narrow) {
        top = card.top() + kPadding + kAvatar + kPadding;
        // The select takes what the buttons leave. With buttons of 80 and 90 on a card of 360 that
        // is 360 - 28 - 80 - 90 - 16 = 146, so it starts exactly at the left padding; on a card of
        // 320 the result, 106, is raised to 120.
        selectWidth = std::max(120, card.width() - 2 * kPadding - editWidth - deleteWidth - 2 * kSpacing);
    } else {
        // Centred in the card: (76 - 34) / 2 puts the controls 21 pixels below its top.
        top = card.top() + (card.height() - kControlHeight) / 2;
    }
    const QRect remove(right - deleteWidth, top, deleteWidth, kControlHeight);
    const QRect edit(remove.left() - kSpacing - editWidth, top, editWidth, kControlHeight);
    const QRect select(edit.left() - kSpacing - selectWidth, top, selectWidth, kControlHeight);
    switch (control) {
    case Control::Select:
        return select;
    case Control::Edit:
        return edit;
    case Control::Delete:
        return remove;
    }
    return {};
}

void StudentCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int row = index.row();
    const QRect card = cardRect(option.rect);
    // Paired with restore() at the end, so that the pen, font and opacity of one card do not carry
    // over to what the view paints next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    QPainterPath box;
    // The half pixel puts the centre of a 1-pixel pen in the middle of a pixel; on the edge
    // itself, antialiasing would smear the line over two.
    box.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
    // The pupil being edited: tinted and framed in the primary colour until
    // the save or the cancel.
    const bool editing = index.data(StudentListModel::EditingRole).toBool();
    QColor tint = m_primary;
    tint.setAlphaF(0.10);
    // The near-white ground goes first and the tint over it; the other way round, the ground would
    // all but hide the tint.
    painter->fillPath(box, QColor(255, 255, 255, 235));
    if (editing)
        painter->fillPath(box, tint);
    painter->setPen(editing ? QPen(m_primary, 2) : QPen(QColor(15, 23, 42, 24), 1));
    painter->drawPath(box);

    // Avatar: the photo filling the square, or the initials on the theme gradient.
    const QRect avatar(card.left() + kPadding, card.top() + kPadding, kAvatar, kAvatar);
    QPainterPath avatarPath;
    avatarPath.addRoundedRect(QRectF(avatar), 14, 14);
    QPixmap picture;
    const actions::StudentRow& student = m_model.student(row);
    if (student.hasPhoto)
        picture =
            m_photos.pixmap(student.id, student.photoVersion, avatar.size(), painter->device()->devicePixelRatioF());
    // Covers both a pupil without a photo and a photo for which no pixmap was obtained: either way
    // the initials are drawn.
    if (!picture.isNull()) {
        painter->setClipPath(avatarPath);
        painter->drawPixmap(avatar, picture);
        // The clip only rounds the photo's corners. Left on, it would cut away everything painted
        // after it outside the avatar.
        painter->setClipping(false);
    } else {
        QLinearGradient gradient(avatar.topLeft(), avatar.bottomRight());
        gradient.setColorAt(0, m_primary);
        gradient.setColorAt(1, m_secondary);
        painter->fillPath(avatarPath, gradient);
        painter->setPen(Qt::white);
        painter->setFont(withSize(option.font, 17, QFont::Black));
        painter->drawText(avatar, Qt::AlignCenter, index.data(StudentListModel::InitialsRole).toString());
    }

    // Name and line, cut short before the controls on a wide card.
    const int textLeft = avatar.right() + 1 + 14;
    // In the narrow layout the controls lie below the avatar, so the text may run to the card's
    // padding.
    const int textRight =
        m_mode == LayoutMode::Narrow ? card.right() - kPadding : controlRect(option.rect, Control::Select).left() - 14;
    // On a very small card the end can fall left of the start; the width is then 0 rather than
    // negative.
    const QRect nameRect(textLeft, avatar.top() + 2, std::max(0, textRight - textLeft), 22);
    const QRect lineRect(textLeft, avatar.top() + 26, nameRect.width(), 20);
    const QFont nameFont = withSize(option.font, 15, QFont::ExtraBold);
    const QFont lineFont = withSize(option.font, 13, QFont::Normal);
    painter->setFont(nameFont);
    painter->setPen(QColor(0x0f, 0x17, 0x2a));
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(nameFont).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                        nameRect.width()));
    painter->setFont(lineFont);
    painter->setPen(QColor(0x47, 0x55, 0x69));
    painter->drawText(lineRect, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(lineFont).elidedText(index.data(StudentListModel::LineRole).toString(),
                                                        Qt::ElideRight, lineRect.width()));

    // The class select, drawn like the window's drop-downs.
    const QRectF select = controlRect(option.rect, Control::Select);
    QPainterPath selectPath;
    selectPath.addRoundedRect(select.adjusted(0.5, 0.5, -0.5, -0.5), 11, 11);
    painter->fillPath(selectPath, Qt::white);
    painter->setPen(QPen(QColor(0xcb, 0xd5, 0xe1), 1));
    painter->drawPath(selectPath);
    const QFont controlFont = withSize(option.font, 13, QFont::Normal);
    painter->setFont(controlFont);
    painter->setPen(QColor(0x0f, 0x17, 0x2a));
    // The 12 pixels on the left and the 28 kept for the arrow on the right make up the 40
    // subtracted for the elision, so these numbers have to change together.
    painter->drawText(select.adjusted(12, 0, -28, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(controlFont).elidedText(kSelectText, Qt::ElideRight, int(select.width()) - 40));
    const QPointF arrow(select.right() - 16, select.center().y());
    QPainterPath triangle;
    triangle.moveTo(arrow + QPointF(-5, -3));
    triangle.lineTo(arrow + QPointF(5, -3));
    triangle.lineTo(arrow + QPointF(0, 3));
    triangle.closeSubpath();
    painter->fillPath(triangle, QColor(0x47, 0x55, 0x69));

    const QFont buttonFont = withSize(option.font, 12, QFont::ExtraBold);
    drawButton(painter, controlRect(option.rect, Control::Edit), kEditText, QColor(0xe2, 0xe8, 0xf0),
               QColor(0x0f, 0x17, 0x2a), buttonFont);
    const QRectF remove = controlRect(option.rect, Control::Delete);
    QLinearGradient danger(remove.topLeft(), remove.bottomRight());
    danger.setColorAt(0, QColor(0xdc, 0x26, 0x26));
    danger.setColorAt(1, QColor(0xfb, 0x71, 0x85));
    // A disabled button is drawn at 55 % opacity.
    if (m_closed)
        painter->setOpacity(0.55);
    // Painted last because the opacity would fade whatever followed it; restore() resets it.
    drawButton(painter, remove, kDeleteText, danger, Qt::white, buttonFont);
    painter->restore();
}

// Acts on the release of the left button and returns true when a control was hit. Everything else
// returns false, which leaves the event to the view's own handling.
bool StudentCardDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QPoint at = mouse->position().toPoint();
    const QString id = index.data(StudentListModel::IdRole).toString();
    if (controlRect(option.rect, Control::Select).contains(at)) {
        // Passes the index, not the id as the buttons do, because opening an editor on the card
        // requires it.
        emit selectClicked(index);
        return true;
    }
    if (controlRect(option.rect, Control::Edit).contains(at)) {
        emit editClicked(id);
        return true;
    }
    if (controlRect(option.rect, Control::Delete).contains(at)) {
        // A disabled button does not respond.
        if (!m_closed)
            emit deleteClicked(id);
        // Reported as handled even while the year is closed, so the click is not treated as one
        // beside the controls.
        return true;
    }
    return false;
}

// Entry 0 is the caption with an empty id. It is made current before the signal is connected, so
// that filling the combo box chooses nothing.
QWidget* StudentCardDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("addToClass"));
    combo->addItem(kSelectText, QString());
    for (const auto& [caption, id] : m_classes)
        combo->addItem(caption, id);
    combo->setCurrentIndex(0);
    // Copied now, because the index may no longer be valid when the user makes a choice.
    const QString studentId = index.data(StudentListModel::IdRole).toString();
    auto* self = const_cast<StudentCardDelegate*>(this);
    connect(combo, &QComboBox::currentIndexChanged, self, [self, combo, studentId](int chosen) {
        const QString classId = combo->itemData(chosen).toString();
        if (classId.isEmpty())
            return;
        // The select shows "Ajouter à une classe" again once closed.
        emit self->closeEditor(combo, QAbstractItemDelegate::NoHint);
        // Sent after the editor has been told to close, so a receiver that reloads the list does
        // not do so under an open select. The view deletes the combo box later, not during this
        // handler.
        emit self->classChosen(studentId, classId);
    });
    // The view places and shows the editor only after this method returns, so the popup waits for
    // the next turn of the event loop. With the combo box as context, nothing happens if it is
    // destroyed first.
    QTimer::singleShot(0, combo, &QComboBox::showPopup);
    return combo;
}

// Left empty because the base version would load the index's edit value into the combo box,
// whereas the caption has to stay current.
void StudentCardDelegate::setEditorData(QWidget*, const QModelIndex&) const
{
}

// Left empty so that closing the editor writes nothing to the model; the choice travels through
// classChosen instead.
void StudentCardDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const
{
}

void StudentCardDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                               const QModelIndex&) const
{
    // Covers the drawn select alone, leaving the rest of the card visible.
    editor->setGeometry(controlRect(option.rect, Control::Select));
}

}  // namespace kerovane::ui

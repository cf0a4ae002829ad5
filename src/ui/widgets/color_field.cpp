/*
 * Keeps a colour swatch and a text input on the same colour text. The text in the input is the
 * value itself; the swatch is derived from it, so show() has to follow whatever alters the text.
 * Typing and picking from the dialog both end in changed(), while setValue() fills the widgets
 * without emitting it.
 */
#include "ui/widgets/color_field.h"

#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "ui/dialogs.h"

namespace kerovane::ui {

ColorSwatch::ColorSwatch(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(46);
    setFocusPolicy(Qt::StrongFocus);
}

void ColorSwatch::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void ColorSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    // The half-pixel inset centres the one-pixel outline on whole pixels, which keeps it sharp
    // under antialiasing.
    frame.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    painter.fillPath(frame, Qt::white);
    painter.setPen(QPen(QColor(0xcb, 0xd5, 0xe1), 1));
    painter.drawPath(frame);
    QPainterPath inner;
    inner.addRoundedRect(QRectF(rect()).adjusted(6, 6, -6, -6), 9, 9);
    painter.fillPath(inner, m_color);
}

ColorField::ColorField(const QString& label, Dialogs& dialogs, QWidget* parent)
    : Field(label, parent), m_dialogs(dialogs)
{
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_picker = new ColorSwatch(box);
    m_picker->setObjectName(QStringLiteral("picker"));
    m_input = new QLineEdit(box);
    m_input->setObjectName(QStringLiteral("input"));
    layout->addWidget(m_picker);
    layout->addWidget(m_input);
    addInput(box, m_input);
    connect(m_picker, &QAbstractButton::clicked, this, &ColorField::choose);
    // textEdited comes only from typing, so the setText() calls in setValue() and choose() do not
    // land here; choose() emits changed() itself.
    connect(m_input, &QLineEdit::textEdited, this, [this](const QString& text) {
        show(text);
        emit changed(text);
    });
}

void ColorField::setValue(const Json& value)
{
    const QString text = value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
    // Setting an equal text again would move the cursor to the end and drop the undo history.
    if (m_input->text() != text)
        m_input->setText(text);
    show(text);
}

QString ColorField::value() const
{
    return m_input->text();
}

void ColorField::show(const QString& value)
{
    // "#1a2B3c" matches, while "#fff" or "red", which QColor could read, show as black.
    static const QRegularExpression sixDigits(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    m_picker->setColor(sixDigits.match(value).hasMatch() ? QColor(value) : QColor(Qt::black));
}

void ColorField::choose()
{
    const auto chosen = m_dialogs.chooseColor(this, m_picker->color());
    if (!chosen)
        return;
    // HexRgb leaves out the alpha, so the result fits the six-digit pattern of show().
    const QString text = chosen->name(QColor::HexRgb).toLower();
    m_input->setText(text);
    show(text);
    emit changed(text);
}

}  // namespace kerovane::ui

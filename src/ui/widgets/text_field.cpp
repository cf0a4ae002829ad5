#include "ui/widgets/text_field.h"

#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <cmath>

#include "common/values.h"

namespace kerovane::ui {

namespace {

QString valueText(const Json& value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_number())
        return QString::fromStdString(shortestNumberText(value.get<double>()));
    return {};
}

bool isCompleteDate(const QString& text)
{
    return text.size() == 10 && QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

}  // namespace

TextField::TextField(const QString& label, FieldType type, QWidget* parent) : Field(label, parent), m_type(type)
{
    m_input = new QLineEdit(this);
    m_input->setObjectName(QStringLiteral("input"));
    switch (type) {
    case FieldType::Text:
        break;
    case FieldType::Password:
        m_input->setEchoMode(QLineEdit::Password);
        break;
    case FieldType::Number:
        // What a number input lets through while typing: sign, digits, one
        // decimal point, an exponent.
        m_input->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[+-]?\\d*(\\.\\d*)?([eE][+-]?\\d*)?$")),
                                            m_input));
        m_input->installEventFilter(this);
        break;
    case FieldType::Date:
        m_input->setPlaceholderText(QStringLiteral("AAAA-MM-JJ"));
        m_input->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d{0,4}(-\\d{0,2}(-\\d{0,2})?)?$")),
                                            m_input));
        break;
    }
    addInput(m_input, m_input);
    connect(m_input, &QLineEdit::textEdited, this, [this] { emit changed(value()); });
    connect(m_input, &QLineEdit::returnPressed, this, &TextField::submitted);
}

void TextField::setValue(const Json& value)
{
    const QString text = valueText(value);
    if (m_input->text() != text)
        m_input->setText(text);
}

QString TextField::value() const
{
    const QString text = m_input->text();
    if (m_type == FieldType::Date && !isCompleteDate(text))
        return {};
    return text;
}

QString TextField::text() const
{
    return m_input->text();
}

void TextField::setPlaceholder(const QString& placeholder)
{
    m_input->setPlaceholderText(placeholder);
}

bool TextField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_input && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            stepBy(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return Field::eventFilter(watched, event);
}

void TextField::stepBy(int steps)
{
    const Json current = m_input->text().toStdString();
    const double base = toNumber(&current, 0.0);
    const double next = std::round((base + steps * m_step) * 1e9) / 1e9;
    m_input->setText(QString::fromStdString(shortestNumberText(next)));
    emit changed(value());
}

}  // namespace kerovane::ui

/*
 * A line edit whose text is interpreted according to its type: value() gives the normalised form,
 * problem() the complaint, and showValidity() turns that complaint into the red look and the
 * tooltip. Text reaches the input by typing, by setValue(), by the arrow keys or from the
 * calendar. Except for setValue(), each of these ends in `changed` with the result of value().
 * Dates are shown as day/month/year but handed out as YYYY-MM-DD, with typedDate() reading both.
 */
#include "ui/widgets/text_field.h"

#include <QCalendarWidget>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>

#include <cmath>

#include "common/values.h"
#include "ui/widgets/reveal_toggle.h"

namespace kerovane::ui {

namespace {

// Null, booleans, lists and objects fall through to empty text.
QString valueText(const Json& value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_number())
        return QString::fromStdString(shortestNumberText(value.get<double>()));
    return {};
}

// A date as typed: JJ/MM/AAAA (the French way, also with "-" or ".") or
// AAAA-MM-JJ. An invalid date when the text is neither, or names no day of
// the calendar (31/02/2012).
QDate typedDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    static const QRegularExpression french(QStringLiteral("^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{4})$"));
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    // The captures are day, month, year and QDate wants the reverse: "5.3.2012" becomes
    // QDate(2012, 3, 5). An ISO text cannot match here, since the first group takes two digits at
    // most. Impossible days need no check, as QDate is then invalid by itself.
    if (const auto match = french.match(trimmed); match.hasMatch())
        return QDate(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
    if (const auto match = iso.match(trimmed); match.hasMatch())
        return QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    return {};
}

QString frenchDate(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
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
        break;
    case FieldType::Number:
        // Anything may be typed (a comma, a stray letter): what is not a
        // number is shown as such, never silently changed.
        m_input->installEventFilter(this);
        break;
    case FieldType::Date:
        m_input->setPlaceholderText(QStringLiteral("JJ/MM/AAAA"));
        break;
    }
    if (type == FieldType::Password) {
        addInput(withRevealToggle(m_input, this), m_input);
    } else if (type == FieldType::Date) {
        addInput(withCalendar(), m_input);
        // A date being typed is not wrong yet: it is judged once left.
        connect(m_input, &QLineEdit::editingFinished, this, &TextField::showValidity);
    } else {
        addInput(m_input, m_input);
    }
    // textEdited fires for typing but not for setText(). That is why setValue() stays silent, and
    // why stepBy() and the calendar have to emit `changed` themselves.
    connect(m_input, &QLineEdit::textEdited, this, [this] {
        // While a date is being typed the red mark may go away but not appear: an incomplete date
        // skips the update, which then waits for editingFinished.
        if (m_type != FieldType::Date || problem().isEmpty())
            showValidity();
        emit changed(value());
    });
    connect(m_input, &QLineEdit::returnPressed, this, &TextField::submitted);
}

void TextField::setValue(const Json& value)
{
    QString text = valueText(value);
    // A stored "2012-03-05" is shown as "05/03/2012". Text that is no date is shown as it came and
    // marked by showValidity().
    if (m_type == FieldType::Date) {
        if (const QDate date = typedDate(text); date.isValid())
            text = frenchDate(date);
    }
    // setText() moves the cursor to the end and clears the undo history, so it is skipped when the
    // text is already there.
    if (m_input->text() != text)
        m_input->setText(text);
    showValidity();
}

QString TextField::value() const
{
    const QString text = m_input->text();
    if (m_type == FieldType::Date) {
        const QDate date = typedDate(text);
        // Empty text and an impossible date both give an empty value; only problem() tells them
        // apart.
        return date.isValid() ? date.toString(Qt::ISODate) : QString();
    }
    if (m_type == FieldType::Number) {
        if (const auto number = typedNumberText(text.toStdString()))
            return QString::fromStdString(*number);
    }
    return text;
}

QString TextField::problem() const
{
    if (m_type == FieldType::Number && !typedNumberText(m_input->text().toStdString()))
        return QStringLiteral("« %1 » attend un nombre, par exemple 12,5.").arg(caption());
    // An empty date is acceptable here, whatever m_required says.
    if (m_type == FieldType::Date && !m_input->text().trimmed().isEmpty() && !typedDate(m_input->text()).isValid())
        return QStringLiteral("« %1 » : date impossible ou incomplète, écrivez-la JJ/MM/AAAA.").arg(caption());
    return {};
}

void TextField::showValidity()
{
    const QString issue = problem();
    // Nothing to do while the state stays the same, which spares a repolish at every keystroke. On
    // a new input the property is unset and reads as false, that is, valid.
    if (m_input->property("invalid").toBool() == !issue.isEmpty())
        return;
    m_input->setProperty("invalid", !issue.isEmpty());
    m_input->setToolTip(issue);
    // The [invalid="true"] rule of the style sheet is matched again only when the widget is
    // polished.
    m_input->style()->unpolish(m_input);
    m_input->style()->polish(m_input);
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
            // The key is consumed, so the line edit does not act on it as well.
            return true;
        }
    }
    return Field::eventFilter(watched, event);
}

void TextField::stepBy(int steps)
{
    // The typed text is put in its point form first, so that "12,5" can be read as 12.5 and step
    // to 13.5.
    const Json current = typedNumberText(m_input->text().toStdString()).value_or("");
    const double base = toNumber(&current, 0.0);
    // Rounded to nine decimals to drop binary residue: 0.2 + 0.1 is 0.30000000000000004 and
    // becomes 0.3.
    const double next = std::round((base + steps * m_step) * 1e9) / 1e9;
    m_input->setText(QString::fromStdString(shortestNumberText(next)));
    showValidity();
    emit changed(value());
}

QWidget* TextField::withCalendar()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // The layout makes `row` the parent of m_input; the stretch of 1 gives the input the width
    // that the button leaves.
    layout->addWidget(m_input, 1);
    auto* open = new QToolButton(row);
    open->setObjectName(QStringLiteral("calendarButton"));
    open->setText(QStringLiteral("Calendrier"));
    open->setAccessibleName(open->text());
    open->setToolTip(QStringLiteral("Choisir la date dans un calendrier"));
    open->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(open);
    connect(open, &QToolButton::clicked, this, [this, open] {
        auto* calendar = new QCalendarWidget(this);
        // A new calendar is made at each click. As a popup it closes on a click outside, and
        // WA_DeleteOnClose then frees it.
        calendar->setWindowFlags(Qt::Popup);
        calendar->setAttribute(Qt::WA_DeleteOnClose);
        calendar->setLocale(QLocale(QLocale::French, QLocale::France));
        calendar->setGridVisible(true);
        const QDate current = typedDate(m_input->text());
        calendar->setSelectedDate(current.isValid() ? current : QDate::currentDate());
        connect(calendar, &QCalendarWidget::activated, this, [this, calendar](const QDate& date) {
            m_input->setText(frenchDate(date));
            showValidity();
            emit changed(value());
            calendar->close();
            m_input->setFocus();
        });
        // `activated` alone would ask for a double click or Enter; forwarding `clicked` lets a
        // single click choose the day.
        connect(calendar, &QCalendarWidget::clicked, calendar, &QCalendarWidget::activated);
        // Placed under the button with the right edges aligned: for a button 90 wide and a
        // calendar 250 wide, x is 90 - 250 = -160 from the button's left.
        calendar->move(open->mapToGlobal(QPoint(open->width() - calendar->sizeHint().width(), open->height())));
        calendar->show();
        calendar->setFocus();
    });
    return row;
}

}  // namespace kerovane::ui

/*
 * Walks all the widgets below a page, keeps the visible buttons, line edits and combo boxes, and
 * describes what keyboard or screen reader users would miss. One control can give two entries, one
 * for Tab and one for its name.
 */
#include "ui/support/page_checks.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

namespace kerovane::test {

QStringList controlsUnreachableOrUnnamed(QWidget* page)
{
    QStringList problems;
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
                             qobject_cast<QComboBox*>(widget);
        // A combo box's own line edit is reached through the combo box.
        if (!control || !widget->isVisibleTo(page) || qobject_cast<QComboBox*>(widget->parentWidget()))
            continue;
        QString text;
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            text = button->text();
        // The three texts are filled in by a single arg call, so a "%1" inside a button's text is
        // not taken for a placeholder.
        const QString what = QStringLiteral("%1 %2 (%3)")
                                 .arg(QLatin1String(widget->metaObject()->className()), widget->objectName(), text);
        // Tests the Tab bit alone: StrongFocus contains it and passes, ClickFocus does not.
        if (!(widget->focusPolicy() & Qt::TabFocus))
            problems << what + QStringLiteral(": not reachable by Tab");
        // A button with text is also reported when its accessible name is a different one.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
            problems << what + QStringLiteral(": no accessible name");
        else if (!text.isEmpty() && accessible->text(QAccessible::Name) != text)
            problems << what + QStringLiteral(": named \"%1\"").arg(accessible->text(QAccessible::Name));
    }
    return problems;
}

}  // namespace kerovane::test

#include "ui/widgets/button.h"

namespace kerovane::ui {

namespace {

const char* kindName(ButtonKind kind)
{
    switch (kind) {
    case ButtonKind::Plain:
        return "plain";
    case ButtonKind::Primary:
        return "primary";
    case ButtonKind::Ghost:
        return "ghost";
    case ButtonKind::Danger:
        return "danger";
    }
    return "plain";
}

}  // namespace

QPushButton* makeButton(const QString& text, ButtonKind kind, ButtonSize size, const QString& objectName,
                        QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setProperty("kind", QString::fromLatin1(kindName(kind)));
    if (size == ButtonSize::Small)
        button->setProperty("buttonSize", QStringLiteral("small"));
    else if (size == ButtonSize::Big)
        button->setProperty("buttonSize", QStringLiteral("big"));
    button->setCursor(Qt::PointingHandCursor);
    // Enter presses a focused button, as Space does; autoDefault also makes
    // it the default while focused in a dialog, which is what Enter means there.
    button->setAutoDefault(true);
    if (!objectName.isEmpty())
        button->setObjectName(objectName);
    return button;
}

}  // namespace kerovane::ui

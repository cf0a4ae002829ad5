#include "ui/widgets/wheel_guard.h"

#include <QEvent>
#include <QWidget>

namespace kerovane::ui {

namespace {

class WheelGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || widget->hasFocus())
            return false;
        // Ignored and kept from the select: the application hands it on
        // to the parents, so the page scrolls.
        event->ignore();
        return true;
    }
};

}  // namespace

void ignoreWheelUnlessFocused(QWidget* widget)
{
    widget->setFocusPolicy(Qt::StrongFocus);
    widget->installEventFilter(new WheelGuard(widget));
}

}  // namespace kerovane::ui

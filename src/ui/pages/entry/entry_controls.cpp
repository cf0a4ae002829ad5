/*
 * Lets an entry page start on the class and period another page asked for, and builds a save
 * button with its unsaved counter. Nothing is connected here: the caller gets the pieces back and
 * wires the button and updates the counter itself.
 */
#include "ui/pages/entry/entry_controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <optional>

#include "ui/frame/page.h"
#include "ui/messages.h"
#include "ui/widgets/button.h"
#include "ui/widgets/panel.h"

namespace kerovane::ui {

void takeClassAndPeriod(PageHost& host, std::span<const QString> periods, QString& classId, QString& period)
{
    const std::optional<PageFocus> focus = host.takePageFocus();
    if (!focus)
        return;
    // The class is taken as it comes, while the period must be one of `periods`; otherwise the
    // caller's value stays.
    classId = focus->classId;
    if (std::find(periods.begin(), periods.end(), focus->period) != periods.end())
        period = focus->period;
}

SaveWithCounter makeSaveWithCounter(const QString& caption, const QString& objectName, const QString& toolTip,
                                    QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    QPushButton* button = makeButton(caption, ButtonKind::Primary, ButtonSize::Normal, objectName, box);
    button->setToolTip(toolTip);
    QLabel* counter = makeLabel(messages::unsavedCounter(0), "muted", box);
    counter->setObjectName(QStringLiteral("unsavedCount"));
    counter->setWordWrap(false);
    row->addWidget(button);
    row->addWidget(counter);
    return {box, button, counter};
}

}  // namespace kerovane::ui

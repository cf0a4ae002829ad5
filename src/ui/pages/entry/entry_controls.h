#pragma once

#include <QString>

#include <span>

class QLabel;
class QPushButton;
class QWidget;

namespace kerovane::ui {

class PageHost;

// Where an entry page opened from another starts: the class and the period
// asked for, a period not among `periods` leaving `period` as it is.
void takeClassAndPeriod(PageHost& host, std::span<const QString> periods, QString& classId, QString& period);

// The save button of an entry page with the count of unsaved changes beside
// it, in a box of their own for the control row.
struct SaveWithCounter {
    QWidget* box;
    QPushButton* button;
    QLabel* counter;
};
SaveWithCounter makeSaveWithCounter(const QString& caption, const QString& objectName, const QString& toolTip,
                                    QWidget* parent);

}  // namespace kerovane::ui

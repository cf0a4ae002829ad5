#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace kerovane::test {

// The controls of `page` (buttons, inputs, selects, check boxes) that a
// keyboard user cannot reach with Tab, or that a screen reader would name
// with nothing, each described as "<class> <objectName> (<text>)". Empty
// when every control is reachable and named.
QStringList controlsUnreachableOrUnnamed(QWidget* page);

}  // namespace kerovane::test

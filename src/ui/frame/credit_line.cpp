/*
 * Builds the credit text, asking for the year on each call.
 */
#include "ui/frame/credit_line.h"

#include "common/clock.h"

namespace kerovane::ui {

QString creditLine()
{
    return QStringLiteral("Kerovane © %1 — Bulletins scolaires hors ligne").arg(currentYear());
}

}  // namespace kerovane::ui

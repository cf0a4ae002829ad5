#pragma once

#include <QString>

// The window's own texts that more than one place shows.
namespace kerovane::ui::messages {

// A page refuses a change itself while the active year is closed.
inline QString yearClosedForChange()
{
    return QStringLiteral("Année clôturée : modification impossible.");
}
inline QString yearClosedForDeletion()
{
    return QStringLiteral("Année clôturée : suppression impossible.");
}
// Says why the buttons that write are greyed.
inline QString yearClosedNote()
{
    return QStringLiteral("Année scolaire clôturée : consultation uniquement.");
}

// Before something drops what was typed and not saved.
inline QString dropUnsavedChanges(int count)
{
    return QStringLiteral("Abandonner les %1 modification(s) non enregistrée(s) ?").arg(count);
}

// Beside a save button: what the next save would add to what is stored.
inline QString unsavedCounter(int count)
{
    return count == 0 ? QStringLiteral("Tout est enregistré")
                      : QStringLiteral("%1 modification(s) non enregistrée(s)").arg(count);
}

}  // namespace kerovane::ui::messages

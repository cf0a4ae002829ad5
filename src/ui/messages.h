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

}  // namespace kerovane::ui::messages

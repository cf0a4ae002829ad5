#pragma once

#include <QString>
#include <QStringList>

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

// A save refused because inputs cannot be stored as typed: what happened,
// then one line per input (the first twelve, then how many more).
inline QString saveRefused(const QStringList& lines)
{
    constexpr int kShown = 12;
    QString text = QStringLiteral("Rien n’a été enregistré : corrigez d’abord ces saisies.\n");
    for (int i = 0; i < lines.size() && i < kShown; ++i)
        text += QStringLiteral("\n") + lines[i];
    if (lines.size() > kShown)
        text += QStringLiteral("\n… et %1 autre(s).").arg(lines.size() - kShown);
    return text;
}

}  // namespace kerovane::ui::messages

/*
 * Replaces known technical or lengthy error messages with short French sentences for the user, by
 * searching the received text for fixed fragments.
 */
#include "ui/failure_text.h"

#include <array>

namespace kerovane::ui {

namespace {

struct Wording {
    const char* received;  // a part of the received message
    const char* said;
};

constexpr std::array<Wording, 4> kWordings{{
    {"UNIQUE constraint failed: academic_years.name", "Une année scolaire porte déjà ce nom."},
    {"UNIQUE constraint failed: students.matricule", "Ce matricule est déjà utilisé par un autre élève."},
    {"Le code de clôture doit contenir exactement 6 chiffres.", "Le nouveau code doit compter 6 chiffres."},
    {"database is locked",
     "La base de données est occupée par un autre programme (une autre copie de Kerovane ?). Réessayez dans un "
     "instant."},
}};

}  // namespace

QString failureText(const QString& error)
{
    // The first fragment found wins, so order matters if two could match. The search is
    // case-sensitive, and the whole message is replaced, not just the fragment.
    for (const Wording& wording : kWordings) {
        if (error.contains(QString::fromUtf8(wording.received)))
            return QString::fromUtf8(wording.said);
    }
    return error;
}

}  // namespace kerovane::ui

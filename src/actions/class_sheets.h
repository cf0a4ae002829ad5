#pragma once

#include "common/json.h"
#include "sheets/output_sheet.h"

namespace kerovane::db {
class Database;
}

namespace kerovane::actions {

// The pupils enrolled in the class (under the class's own year), in class
// order (French order of last name, first names, matricule), one row each under the headers
// Matricule, Nom, Prénoms, Sexe, Date de naissance, Lieu de naissance,
// Adresse, Parent / Tuteur, Téléphone: the headers the import recognises, so
// that the file imports back unchanged. Throws "Classe introuvable." for an
// unknown class.
sheets::OutputSheet classListSheet(db::Database& db, const Json& classId);

// The grade sheet of a class for a period, computed as the report cards are
// (bulletins::computeBulletins): a title, a header row (Matricule, Nom,
// Prénoms, each subject, Moyenne, Rang) and a row of coefficients, then one
// row per pupil in class order with the subject means, the period average
// (two decimals, as the card rounds them) and the rank; the class average
// and the best average under them. Throws "Classe introuvable." for an
// unknown class.
sheets::OutputSheet gradeSheet(db::Database& db, const Json& classId, const std::string& period);

}  // namespace kerovane::actions

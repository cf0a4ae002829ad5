/*
 * Finds the header row of a pupils' list and works out what its columns hold. Each candidate row
 * goes through recognise, which asks meaningOf about every cell and keeps one column per kind;
 * findStudentHeader accepts the first row in which a last name or a full name was recognised. The
 * resulting StudentHeader gives later readers the positions of the columns, while columnCaption
 * and columnKey name the kinds for people and for results.
 */
#include "actions/student_columns.h"

#include <array>
#include <string_view>
#include <unordered_map>

#include "common/text.h"
#include "common/values.h"
#include "sheets/folded_key.h"

namespace kerovane::actions {

namespace {

using enum StudentColumn;

constexpr std::size_t kHeaderRowsLooked = 10;

// How sure a header is of what it names: a lower rank wins.
struct Meaning {
    StudentColumn kind;
    // Compared only between headers of the same kind; ranks of different kinds never meet.
    int rank;
};

// Headers as foldedKey gives them.
const std::unordered_map<std::string_view, Meaning>& exactHeaders()
{
    // The keys are views of string literals, which live as long as the program, so the map never
    // holds a dangling view. Very short keys such as "n" or "nea" belong here and not among the
    // prefixes, where they would catch many unrelated headers.
    static const std::unordered_map<std::string_view, Meaning> headers = {
        {"matricule", {Matricule, 0}},
        {"matricules", {Matricule, 0}},
        {"nmatricule", {Matricule, 0}},
        {"nomatricule", {Matricule, 0}},
        {"numeromatricule", {Matricule, 0}},
        {"numerodematricule", {Matricule, 0}},
        {"immatriculation", {Matricule, 1}},
        {"ninscription", {Matricule, 1}},
        {"numeroinscription", {Matricule, 1}},
        {"numerodinscription", {Matricule, 1}},
        {"numero", {Matricule, 2}},
        {"num", {Matricule, 2}},
        {"no", {Matricule, 2}},
        {"n", {Matricule, 2}},

        {"nom", {LastName, 0}},
        {"noms", {LastName, 0}},
        {"nomdefamille", {LastName, 0}},
        {"nomdeleleve", {LastName, 1}},
        {"nomeleve", {LastName, 1}},
        {"patronyme", {LastName, 1}},
        {"lastname", {LastName, 1}},
        {"surname", {LastName, 1}},
        {"name", {LastName, 2}},

        {"prenom", {FirstName, 0}},
        {"prenoms", {FirstName, 0}},
        {"firstname", {FirstName, 1}},
        {"givenname", {FirstName, 1}},
        {"givennames", {FirstName, 1}},

        {"nometprenom", {FullName, 0}},
        {"nometprenoms", {FullName, 0}},
        {"nomsetprenom", {FullName, 0}},
        {"nomsetprenoms", {FullName, 0}},
        {"nomprenom", {FullName, 0}},
        {"nomprenoms", {FullName, 0}},
        {"nomsprenoms", {FullName, 0}},
        {"nomcomplet", {FullName, 1}},
        {"fullname", {FullName, 1}},
        {"eleve", {FullName, 2}},
        {"eleves", {FullName, 2}},

        {"sexe", {Gender, 0}},
        {"genre", {Gender, 0}},
        {"sex", {Gender, 1}},
        {"gender", {Gender, 1}},
        {"mf", {Gender, 2}},
        {"fm", {Gender, 2}},
        {"gf", {Gender, 2}},
        {"fg", {Gender, 2}},

        {"naissance", {BirthDate, 1}},
        {"nele", {BirthDate, 1}},
        {"neele", {BirthDate, 1}},
        {"nelee", {BirthDate, 1}},
        {"datenais", {BirthDate, 1}},
        {"ddn", {BirthDate, 2}},
        {"birthdate", {BirthDate, 1}},
        {"dateofbirth", {BirthDate, 1}},

        {"lieu", {BirthPlace, 1}},
        {"nea", {BirthPlace, 1}},
        {"neea", {BirthPlace, 1}},
        {"birthplace", {BirthPlace, 1}},
        {"placeofbirth", {BirthPlace, 1}},

        {"domicile", {Address, 1}},
        {"residence", {Address, 1}},
        {"address", {Address, 1}},

        {"responsable", {Guardian, 1}},
        {"responsablelegal", {Guardian, 1}},
        {"nomduparent", {Guardian, 0}},
        {"nomdesparents", {Guardian, 0}},
        {"nomdututeur", {Guardian, 0}},
        {"pereoumere", {Guardian, 1}},
        {"guardian", {Guardian, 1}},

        {"contact", {Phone, 1}},
        {"contacts", {Phone, 1}},
        {"portable", {Phone, 1}},
        {"mobile", {Phone, 1}},
        {"cellulaire", {Phone, 1}},
        {"phone", {Phone, 1}},
        {"ntel", {Phone, 0}},
        {"ntelephone", {Phone, 0}},
        {"numerodetelephone", {Phone, 0}},
    };
    return headers;
}

// Longer headers that begin like these ("Date de naissance (JJ/MM/AAAA)",
// "Téléphone du parent"), tested in this order.
constexpr std::array<std::pair<std::string_view, Meaning>, 14> kHeaderPrefixes = {{
    {"dateetlieudenaissance", {BirthDateAndPlace, 0}},
    {"dateetlieunaissance", {BirthDateAndPlace, 0}},
    {"datelieudenaissance", {BirthDateAndPlace, 0}},
    {"datedenaissance", {BirthDate, 0}},
    {"datenaissance", {BirthDate, 0}},
    {"lieudenaissance", {BirthPlace, 0}},
    {"lieunaissance", {BirthPlace, 0}},
    {"nometprenom", {FullName, 0}},
    {"nomsetprenom", {FullName, 0}},
    {"matricule", {Matricule, 0}},
    {"prenom", {FirstName, 0}},
    {"adresse", {Address, 0}},
    {"parent", {Guardian, 0}},
    {"tel", {Phone, 0}},
}};

// Goes from the strictest test to the loosest: the whole folded header, then the guardian words,
// then the prefixes. "Nom et prénoms de l'élève" is not in the exact table, but its folded form
// begins with "nometprenom", so it means FullName with rank 0. Nothing is returned for a header
// that folds to nothing or that no test knows.
std::optional<Meaning> meaningOf(const std::string& header)
{
    const std::string key = sheets::foldedKey(header);
    if (key.empty())
        return std::nullopt;
    if (const auto found = exactHeaders().find(key); found != exactHeaders().end())
        return found->second;
    if (key.starts_with("tuteur") || key.starts_with("tutrice"))
        return Meaning{Guardian, 0};
    for (const auto& [prefix, meaning] : kHeaderPrefixes)
        if (key.starts_with(prefix))
            return meaning;
    return std::nullopt;
}

// Works in two passes, because a cell can only be called chosen or ignored once all the cells have
// competed for their kind.
StudentHeader recognise(const Json& cells, std::size_t row, long long line)
{
    StudentHeader header;
    header.row = row;
    header.line = line;
    struct Best {
        int rank;
        std::size_t index;
    };
    // Keyed by the enum's integer value; holds the best column seen so far for each kind.
    std::unordered_map<int, Best> best;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const auto meaning = meaningOf(cellText(cells[i]));
        if (!meaning)
            continue;
        const int kind = static_cast<int>(meaning->kind);
        const auto found = best.find(kind);
        // The strict comparison keeps the leftmost column on a tie. With "N°" (rank 2) in column 0
        // and "Matricule" (rank 0) in column 3, column 3 replaces column 0; a second "Matricule"
        // in column 5 would change nothing.
        if (found == best.end() || meaning->rank < found->second.rank)
            best[kind] = {meaning->rank, i};
    }
    // The cells are walked in the outer loop because the map has no useful order: this is what
    // puts both lists in file order.
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const std::string text = trimWhiteSpace(cellText(cells[i]));
        bool chosen = false;
        for (const auto& [kind, choice] : best) {
            if (choice.index == i) {
                header.columns.push_back({static_cast<StudentColumn>(kind), i, text});
                chosen = true;
            }
        }
        // Takes in the unknown headers and also the recognised ones that lost their kind to a
        // better column, so the user can see that they were not read.
        if (!chosen && !text.empty())
            header.ignored.push_back(text);
    }
    return header;
}

}  // namespace

// A linear search is enough, as there is at most one column per kind.
std::optional<std::size_t> StudentHeader::indexOf(StudentColumn kind) const
{
    for (const RecognisedColumn& column : columns)
        if (column.kind == kind)
            return column.index;
    return std::nullopt;
}

std::optional<StudentHeader> findStudentHeader(const Json& rows)
{
    // The result keeps r as the row's position in the whole list, skipped rows included, so that
    // the caller can start reading pupils at row + 1.
    for (std::size_t r = 0; r < rows.size() && r < kHeaderRowsLooked; ++r) {
        const Json& row = rows[r];
        const Json* cells = member(row, "cells");
        if (cells == nullptr || !cells->is_array())
            continue;
        StudentHeader header = recognise(*cells, r, toNumber(member(row, "line"), 0.0));
        // Tests whether an index exists, not its value: a name column at index 0 counts. A row
        // that only names other kinds, such as "Matricule" and "Sexe", is passed over and the
        // search goes on below it.
        if (header.indexOf(LastName) || header.indexOf(FullName))
            return header;
    }
    return std::nullopt;
}

std::string columnCaption(StudentColumn kind)
{
    // No default case, so that a compiler can warn when a new kind has no caption; the empty text
    // after the switch answers values outside the enum.
    switch (kind) {
    case Matricule:
        return "Matricule";
    case LastName:
        return "Nom";
    case FirstName:
        return "Prénoms";
    case FullName:
        return "Nom et prénoms";
    case Gender:
        return "Sexe";
    case BirthDate:
        return "Date de naissance";
    case BirthPlace:
        return "Lieu de naissance";
    case BirthDateAndPlace:
        return "Date et lieu de naissance";
    case Address:
        return "Adresse";
    case Guardian:
        return "Parent / Tuteur";
    case Phone:
        return "Téléphone";
    }
    return {};
}

// Apart from full_name and birth_date_place, which each cover two fields, the keys are also column
// names of the students table. Changing one changes the results that callers read.
std::string columnKey(StudentColumn kind)
{
    switch (kind) {
    case Matricule:
        return "matricule";
    case LastName:
        return "last_name";
    case FirstName:
        return "first_name";
    case FullName:
        return "full_name";
    case Gender:
        return "gender";
    case BirthDate:
        return "birth_date";
    case BirthPlace:
        return "birth_place";
    case BirthDateAndPlace:
        return "birth_date_place";
    case Address:
        return "address";
    case Guardian:
        return "guardian";
    case Phone:
        return "phone";
    }
    return {};
}

std::string cellText(const Json& cell)
{
    if (cell.is_string())
        return cell.get<std::string>();
    // Spreadsheets often hold registration or phone numbers as numbers; written as "1024" they
    // compare equal to the same number typed as text. Booleans, nulls and nested values fall
    // through to the empty text.
    if (cell.is_number())
        return shortestNumberText(cell.get<double>());
    return {};
}

}  // namespace kerovane::actions

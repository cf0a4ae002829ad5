#pragma once

#include <string>
#include <string_view>

namespace kerovane {

// French alphabetical order, the one a spreadsheet program gives a class
// list: letters first, then accents, then case (BÉDARD before BOURGEOIS,
// ÉMOND before ZÉPHIR, "de LA TOUR" among the D). Texts are UTF-8; bytes
// that are not are compared as they are. Negative, zero or positive.
int compareFrench(std::string_view a, std::string_view b);

// A key whose byte order (std::string's <) is the French order of the text:
// computed once for sorting many texts.
std::string frenchSortKey(std::string_view text);

// The order of people in every list a person reads: last name, then first
// names, then matricule, each in French order.
struct PersonOrder {
    std::string key;

    PersonOrder() = default;
    PersonOrder(std::string_view lastName, std::string_view firstName, std::string_view matricule);

    friend bool operator<(const PersonOrder& a, const PersonOrder& b) { return a.key < b.key; }
};

}  // namespace kerovane

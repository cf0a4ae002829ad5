#pragma once

#include <QString>

#include <array>

namespace kerovane::ui {

struct PageEntry {
    const char* key;
    const char* caption;  // the navigation button's text (UTF-8)
};

// The twelve pages, in the order of the navigation.
inline constexpr std::array<PageEntry, 12> kPages{{
    {"dashboard", "Tableau de bord"},
    {"years", "Année scolaire"},
    {"school", "École"},
    {"classes", "Classes"},
    {"students", "Élèves"},
    {"subjects", "Matières"},
    {"grades", "Notes"},
    {"term", "Conduite & assiduité"},
    {"settings", "Personnalisation"},
    {"backup", "Sauvegarde"},
    {"bulletins", "Bulletins PDF"},
    {"bank", "Banque de bulletin"},
}};

inline bool isPageKey(const QString& key)
{
    for (const auto& page : kPages) {
        if (key == QLatin1String(page.key))
            return true;
    }
    return false;
}

}  // namespace kerovane::ui

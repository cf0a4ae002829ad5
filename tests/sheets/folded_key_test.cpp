/*
 * Checks the key under which differently typed headings and values compare equal: lower-case
 * letters without accents, blanks or punctuation. Text with no letters gives an empty key.
 */
#include "sheets/folded_key.h"

#include <gtest/gtest.h>

namespace {

TEST(FoldedKey, IgnoresCaseAccentsBlanksAndPunctuation)
{
    struct Case {
        const char* text;
        const char* key;
    };
    // Look-alike signs differ: the degree sign in "N°" is dropped, while the ordinal sign in "Nº"
    // counts as the letter "o".
    const Case cases[] = {
        {"Date de naissance", "datedenaissance"},
        {"DATE DE NAISSANCE (JJ/MM/AAAA)", "datedenaissancejjmmaaaa"},
        {"Prénom(s)", "prenoms"},
        {"PRÉNOMS", "prenoms"},
        {"Né(e) le", "neele"},
        {"N°", "n"},
        {"Nº", "no"},
        {"№", "no"},
        {"Tél. :", "tel"},
        {"Parent / Tuteur", "parenttuteur"},
        {"Garçon", "garcon"},
        {"FÉMININ", "feminin"},
        {"Sœur", "soeur"},
        {"Straße", "strasse"},
        {"Ｎｏｍ", "nom"},
        {"  nom\u00A0", "nom"},
        {"", ""},
        {"---", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(kerovane::sheets::foldedKey(c.text), c.key);
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/collation.h"

namespace {

using kerovane::compareFrench;
using kerovane::PersonOrder;

// The order a spreadsheet program on a French desktop gives a class list,
// where byte order puts every accented capital after Z.
TEST(FrenchOrder, SortsNamesAsASpreadsheetDoes)
{
    const std::vector<std::string> expected = {"BÉDARD",       "BOURGEOIS", "de LA TOUR", "DE LA TOUR", "EMOND",
                                               "Émond",        "ÉMOND",     "N'DIAYE",    "NDIAYE",     "RAKOTO",
                                               "RAKOTOARISOA", "ZÉPHIR",    "Zoé"};
    std::vector<std::string> names = expected;
    std::reverse(names.begin(), names.end());
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return compareFrench(a, b) < 0; });
    EXPECT_EQ(names, expected);

    std::vector<std::string> byKey = expected;
    std::reverse(byKey.begin(), byKey.end());
    std::sort(byKey.begin(), byKey.end(), [](const std::string& a, const std::string& b) {
        return kerovane::frenchSortKey(a) < kerovane::frenchSortKey(b);
    });
    EXPECT_EQ(byKey, expected);
}

TEST(FrenchOrder, ComparesPeopleByLastNameThenFirstNamesThenMatricule)
{
    struct Person {
        const char* last;
        const char* first;
        const char* matricule;
    };
    // Each person comes before the next.
    const Person ordered[] = {
        {"RAKOTO", "Hery", "M-10"},  // matricules compared as text, as a spreadsheet does
        {"RAKOTO", "Hery", "M-2"},     {"RAKOTO", "Ìando", ""}, {"RAKOTO", "Zo", ""},
        {"RAKOTOARISOA", "Andry", ""},  // a longer last name after every RAKOTO, whatever the first names
        {"RAKOTOBE", "", ""},
    };
    for (size_t i = 0; i + 1 < std::size(ordered); ++i) {
        const PersonOrder a(ordered[i].last, ordered[i].first, ordered[i].matricule);
        const PersonOrder b(ordered[i + 1].last, ordered[i + 1].first, ordered[i + 1].matricule);
        EXPECT_TRUE(a < b) << ordered[i].last << " " << ordered[i].first << " " << ordered[i].matricule;
        EXPECT_FALSE(b < a) << i;
    }
}

TEST(FrenchOrder, KeepsAStableOrderForTextThatIsNotUtf8)
{
    const std::string broken = "RAKOTO\xff";
    EXPECT_NE(compareFrench(broken, "RAKOTO"), 0);
    EXPECT_EQ(compareFrench(broken, broken), 0);
    EXPECT_EQ(compareFrench("", ""), 0);
    EXPECT_LT(compareFrench("", "A"), 0);
}

}  // namespace

/*
 * Checks how a computed bulletin and its PDF data are flattened into one record for the bank, with
 * the student, class and results side by side, and what the class fields become when the bulletin
 * has no class.
 */
#include <gtest/gtest.h>

#include "bulletins/bank_item.h"

using kerovane::Json;
using kerovane::bulletins::bankItemFromBulletin;

namespace {

TEST(BankItem, TakesStudentClassAndResults)
{
    const Json bulletin = {
        {"student", {{"id", 7}, {"last_name", "RABE"}, {"first_name", "Soa"}}},
        {"period", "Trimestre 2"},
        {"class", {{"id", 3}, {"name", "3ème A"}, {"school_year", "2025-2026"}}},
        {"average", 12.35},
        {"rank", 3},
    };
    // The whole object is compared, so a missing key or an extra one fails too. The name is joined
    // last name first.
    EXPECT_EQ(bankItemFromBulletin(bulletin, "data:x"), (Json{{"student_id", 7},
                                                              {"class_id", 3},
                                                              {"period", "Trimestre 2"},
                                                              {"student_name", "RABE Soa"},
                                                              {"class_name", "3ème A"},
                                                              {"school_year", "2025-2026"},
                                                              {"average", 12.35},
                                                              {"rank", 3},
                                                              {"pdf_data", "data:x"}}));
    // A null class must give empty strings, not nulls.
    Json classless = bulletin;
    classless["class"] = nullptr;
    const Json item = bankItemFromBulletin(classless, "");
    EXPECT_EQ(item["class_name"], "");
    EXPECT_EQ(item["school_year"], "");
}

}  // namespace

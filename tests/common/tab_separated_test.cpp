/*
 * Runs parseTabSeparated over a table of pasted texts and compares the resulting lines of cells,
 * as plain strings, with the expected ones.
 */
#include <gtest/gtest.h>

#include "common/tab_separated.h"

using Lines = std::vector<std::vector<std::string>>;

namespace {

struct Case {
    const char* name;
    const char* text;
    Lines expected;
};

TEST(ParseTabSeparated, ReadsWhatSpreadsheetsCopy)
{
    // A line break ends a line rather than starting another: "12\t13\n" is one line, while "\n"
    // alone is one line with one empty cell. Quotes only group text when they open the cell, so 5"
    // keeps its mark.
    const Case cases[] = {
        {"empty text", "", {}},
        {"one cell", "12", {{"12"}}},
        {"final line break adds no line", "12\t13\n", {{"12", "13"}}},
        {"windows line breaks", "1\t2\r\n3\t4\r\n", {{"1", "2"}, {"3", "4"}}},
        {"decimal commas stay as written", "12,5\t8,25\n", {{"12,5", "8,25"}}},
        {"empty cells kept", "1\t\t3\n\t\t\n", {{"1", "", "3"}, {"", "", ""}}},
        {"lone empty line", "\n", {{""}}},
        {"ragged lines", "1\n2\t3\t4", {{"1"}, {"2", "3", "4"}}},
        {"quoted cell with line break and tab", "\"Bien\ttravaillé\nsuite\"\t14\n", {{"Bien\ttravaillé\nsuite", "14"}}},
        {"doubled quote inside quotes", "\"Il a dit \"\"bravo\"\"\"\t9", {{"Il a dit \"bravo\"", "9"}}},
        {"quote inside a cell is plain", "5\"\t6", {{"5\"", "6"}}},
        {"unclosed quote runs to the end", "\"abc\tdef", {{"abc\tdef"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kerovane::parseTabSeparated(c.text), c.expected);
    }
}

}  // namespace

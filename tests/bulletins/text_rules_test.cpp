/*
 * Checks the rules that choose the text of a card's table cells, column titles, summary boxes and
 * period heading. A column is resolved in two steps: columnSource turns a stored source and a
 * title into a choice, and cellValue applies that choice to a row, while cellValueForColumn goes
 * by the title alone. The tests are tables of inputs with the exact text expected, so they also
 * fix the number format: a decimal comma and two decimals for grades, points and averages.
 */
#include <gtest/gtest.h>

#include "bulletins/text_rules.h"

namespace {

using namespace kerovane::bulletins;
using kerovane::Json;

TEST(CellValueForColumn, FirstMatchingWordInTheTitleDecides)
{
    // The values all differ, so the text shows which field was picked. The grade 12.125 is an
    // exact half and rounds up to "12,13"; the coefficient skips that format and prints "1.5" with
    // a point.
    const Json row = {{"subject", "Maths"},  {"coefficient", 1.5},    {"grade", 12.125},
                      {"weighted", 18.1875}, {"observation", "Bien"}, {"subjectRank", 3}};
    struct Case {
        const char* title;
        const char* expected;
    };
    // Matching ignores case and looks inside words. Where two words match, the order of the rules
    // settles it, not their place in the title: "Coef total" gives the coefficient.
    const Case cases[] = {
        {"DS 1/20", "12,13"},
        {"Examen /20", "12,13"},
        {"Moyenne par matière", "12,13"},
        {"note", "12,13"},
        {"COEF", "1.5"},
        {"Coefficient", "1.5"},
        {"Rang par matière", "3"},
        {"Rang / Moyenne", "3"},  // RANG is tested first
        {"Orange", "3"},  // inside any word
        {"Appréciation et Observation", "Bien"},
        {"obs.", "Bien"},
        {"Total", "18,19"},
        {"Points", "18,19"},
        {"Coef total", "1.5"},
        {"Matière", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(cellValueForColumn(c.title, row), c.expected);
    }
}

TEST(CellValueForColumn, MissingValuesLeaveTheCellEmptyButZeroIsAMark)
{
    const Json blank = Json::object();
    for (const char* title : {"DS 1/20", "COEF", "Rang", "Observation", "Total"}) {
        SCOPED_TRACE(title);
        EXPECT_EQ(cellValueForColumn(title, blank), "");
    }
    // Null and the empty string count as missing, just as an absent key does in the blank row.
    const Json ungraded = {{"coefficient", 2}, {"grade", nullptr}, {"weighted", nullptr}, {"subjectRank", ""}};
    EXPECT_EQ(cellValueForColumn("Moyenne", ungraded), "");
    EXPECT_EQ(cellValueForColumn("Total", ungraded), "");
    EXPECT_EQ(cellValueForColumn("Rang", ungraded), "");
    // A grade of 0 was earned and has to show as "0,00". A coefficient of 0 is treated differently
    // and leaves its cell empty.
    const Json zero = {{"coefficient", 0}, {"grade", 0}, {"weighted", 0}, {"subjectRank", 4}};
    EXPECT_EQ(cellValueForColumn("Moyenne", zero), "0,00");
    EXPECT_EQ(cellValueForColumn("Total", zero), "0,00");
    EXPECT_EQ(cellValueForColumn("COEF", zero), "");
}

TEST(ColumnSource, AnExplicitSourceDecidesWhateverTheTitle)
{
    // The marks differ from the overall grade, so falling back to the grade by mistake would print
    // "11,38" where "9,50" or an empty cell is expected.
    const Json row = {{"coefficient", 3},     {"grade", 11.375},
                      {"weighted", 34.125},   {"observation", "Bien"},
                      {"subjectRank", 2},     {"marks", {{"DS 1", 9.5}, {"DS 2", nullptr}, {"Examen", 12.5}}},
                      {"classAverage", 10.5}, {"classLowest", 4},
                      {"classHighest", 18.25}};
    struct Case {
        const char* source;
        const char* title;
        const char* expected;
    };
    // Several titles contradict their source on purpose, such as the "Rang" column that has to
    // print the Examen mark.
    const Case cases[] = {
        {"assessment:DS 1", "DS 1/20", "9,50"},
        {"assessment:DS 2", "DS 2/20", ""},  // no mark: nothing, not the grade
        {"assessment:Examen", "Rang", "12,50"},
        {"assessment:Interrogation", "Note", ""},  // no such assessment this year
        {"grade", "Examen", "11,38"},
        {"coefficient", "DS", "3"},
        {"points", "Moyenne", "34,13"},
        {"rank", "Moyenne", "2"},
        {"observation", "Note", "Bien"},
        {"class_average", "Moy. classe", "10,50"},
        {"class_lowest", "Min", "4,00"},
        {"class_highest", "Max", "18,25"},
        {"", "DS 1/20", "11,38"},  // no source: the title's rules
        {"unknown", "COEF", "3"},  // a source no card knows: the title's rules
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(cellValue(columnSource(c.source, c.title), row), c.expected);
    }
    // The annual card's rows have no marks.
    EXPECT_EQ(cellValue(columnSource("assessment:DS 1", "DS 1/20"), Json{{"grade", 12}}), "");
}

TEST(ColumnTitle, ANewFilesAssessmentTitleFollowsTheGradeScale)
{
    // The "/20" is rewritten only when the title is the assessment's name followed by it. The
    // blank before the slash is kept, and a whole scale prints without decimals: 10, but 12,50.
    EXPECT_EQ(columnTitle("DS 1/20", "assessment:DS 1", 10), "DS 1/10");
    EXPECT_EQ(columnTitle("Examen /20", "assessment:Examen", 20), "Examen /20");
    EXPECT_EQ(columnTitle("Examen /20", "assessment:Examen", 12.5), "Examen /12,50");
    // A title of the user's own, or one without a source, prints as written.
    EXPECT_EQ(columnTitle("Devoir 1 sur 20", "assessment:DS 1", 10), "Devoir 1 sur 20");
    EXPECT_EQ(columnTitle("DS 1/20", "", 10), "DS 1/20");
}

TEST(SummaryValue, PrintsEachKeyOverItsMaximum)
{
    // The maximum of the total is totalCoef times the grade scale: 17 * 20 = 340, and 17 * 10 =
    // 170 on a scale of 10.
    const Json bulletin = {{"totalWeighted", 245.5},
                           {"totalCoef", 17},
                           {"average", 12.35},
                           {"rank", 3},
                           {"classSize", 28}};
    struct Case {
        const char* key;
        double classAverage;
        double bestAverage;
        double gradeMax;
        const char* expected;
    };
    // A class or best average of 0 means there is none and leaves the box empty, as does a key
    // without a rule.
    const Case cases[] = {
        {"total", 0, 0, 20, "245,50 / 340"},
        {"total", 0, 0, 10, "245,50 / 170"},
        {"average", 0, 0, 20, "12,35 / 20"},
        {"rank", 0, 0, 20, "3 / 28"},
        {"bestAverage", 11, 16.755, 20, "16,75"},
        {"bestAverage", 11, 0, 20, ""},
        {"classAverage", 11.5, 16, 20, "11,50"},
        {"classAverage", 0, 16, 20, ""},
        {"empty", 11, 16, 20, ""},
        {"custom", 11, 16, 20, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(summaryValue(c.key, bulletin, c.classAverage, c.bestAverage, c.gradeMax), c.expected);
    }
    // A card without any grade: no average, no rank.
    const Json unclassified = {{"totalWeighted", 0}, {"totalCoef", 0}, {"average", 0}, {"rank", 0}, {"classSize", 28}};
    // A card full of zeros and one with no keys at all have to read alike. The class average is
    // passed in separately, so it still prints for a pupil who has no grades.
    for (const Json& card : {unclassified, Json::object()}) {
        EXPECT_EQ(summaryValue("rank", card, 11, 16, 20), "Non classé");
        EXPECT_EQ(summaryValue("average", card, 11, 16, 20), "Non classé");
        EXPECT_EQ(summaryValue("classAverage", card, 11, 16, 20), "11,00");
    }
}

// Three things have to coincide for the change: the default title, the key "average" and the
// period "Annuel". Each of the other rows breaks at least one of them.
TEST(SummaryTitle, TheDefaultAverageTitleReadsAnnualOnTheAnnualCard)
{
    const struct {
        const char* title;
        const char* key;
        const char* period;
        const char* expected;
    } cases[] = {
        {"Moyenne Trimestrielle", "average", "Annuel", "Moyenne annuelle"},
        {"Moyenne Trimestrielle", "average", "Trimestre 2", "Moyenne Trimestrielle"},
        {"Moyenne de l’élève", "average", "Annuel", "Moyenne de l’élève"},  // the user's own title holds
        {"Moyenne Trimestrielle", "custom", "Annuel", "Moyenne Trimestrielle"},
        {"Rang", "rank", "Annuel", "Rang"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " / " + c.period);
        EXPECT_EQ(kerovane::bulletins::summaryTitle(c.title, c.key, c.period), c.expected);
    }
}

TEST(PeriodHeading, MapsLabelsToRomanTerms)
{
    // An empty label and "Trimestre 12" both give the heading of the first term. A label outside
    // the known ones is put in capitals, accents included.
    const std::pair<const char*, const char*> cases[] = {
        {"Trimestre 1", "TRIMESTRE I"},   {"Trimestre 2", "TRIMESTRE II"},
        {"Trimestre 3", "TRIMESTRE III"}, {"Annuel", "ANNUEL"},
        {"Trimestre 12", "TRIMESTRE I"},  {"ANNÉE", "ANNUEL"},
        {"Semestre été", "SEMESTRE ÉTÉ"}, {"", "TRIMESTRE I"},
    };
    for (const auto& [label, expected] : cases) {
        SCOPED_TRACE(label);
        EXPECT_EQ(periodHeading(label), expected);
    }
}

}  // namespace

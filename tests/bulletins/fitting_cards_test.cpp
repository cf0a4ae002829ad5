// Cards whose texts fit their boxes are drawn in the fixed layout, exactly:
// every drawing step of these cards (position, size, text, font, colours,
// line width) must match the steps kept in
// tests/data/bulletins/fitting_cards_steps.txt, which were recorded from the
// layout before texts were fitted and rows shortened.
//
// After an intended change of the fixed layout, write the file again with
//   KEROVANE_UPDATE_RENDERINGS=1 ./build/tests/kerovane_bulletins_tests --gtest_filter='FittingCards.*'
// and review its differences before committing it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bulletins/bulletin_document.h"
#include "bulletins/bulletin_page.h"
#include "store/settings.h"
#include "support/image_samples.h"
#include "support/recording_canvas.h"

namespace {

using kerovane::Json;
using kerovane::test::DrawStep;
using kerovane::test::RecordingCanvas;
namespace fs = std::filesystem;

// A thousandth of a point.
constexpr double kTolerance = 0.00035;

// Every value follows from the index, so a row is the same on each run. For i = 1 the grade is
// 9.75, the coefficient 2 and the weighted grade 19.5; coefficients cycle through 1, 2, 3.
Json subjectRow(int i, const std::string& observation)
{
    const double grade = 9 + i * 0.75;
    return {{"subject_id", i + 1},
            {"subject", "Matière " + std::to_string(i + 1)},
            {"coefficient", 1 + i % 3},
            {"grade", grade},
            {"weighted", grade * (1 + i % 3)},
            {"observation", observation},
            {"subjectRank", i + 1}};
}

// Totals, average and rank are constants and do not follow the rows. They agree with each other
// (222.3 / 18 = 12.35), and 18 is the coefficient sum of nine subjects, but a card with another
// number of rows still shows the same figures.
Json bulletinWith(int subjects, const std::string& observation, const std::string& appreciation)
{
    Json rows = Json::array();
    // Only even rows carry the given observation; odd rows get the short "Bien", so long and short
    // texts alternate in one table.
    for (int i = 0; i < subjects; ++i)
        rows.push_back(subjectRow(i, i % 2 == 0 ? observation : "Bien"));
    return {{"student",
             {{"last_name", "RAKOTOMALALA"}, {"first_name", "Hery Tiana Fanomezantsoa"}, {"matricule", "2024-0042"}}},
            {"period", "Trimestre 2"},
            {"class", {{"name", "6e B"}, {"school_year", "2024-2025"}, {"cycle", "Collège"}}},
            {"rows", rows},
            {"term", {{"conduct", "Bonne"}, {"absences", 2}, {"delays", 1}, {"general_appreciation", appreciation}}},
            {"totalCoef", 18},
            {"totalWeighted", 222.3},
            {"average", 12.35},
            {"decision", "Admis(e)"},
            {"appreciation", "Assez bien"},
            {"rank", 3},
            {"classSize", 28}};
}

// Starts from the program's defaults, so changing a default that the drawing uses also changes the
// steps of these cards.
Json settingsFor(const char* paper)
{
    Json settings = kerovane::store::defaultSettings();
    settings["paper_size"] = paper;
    return settings;
}

struct Card {
    // Also the heading of the card's section in the steps file, where it is compared with the name
    // at the same position.
    const char* name;
    Json bulletin;
    Json school;
    Json settings;
};

// Texts that fill their boxes without going over: three lines of
// observation in a row, six lines of appreciation in the frame, a long name
// on one line.
const char* const kThreeLineObservation = "Travail régulier et sérieux, participation orale remarquable, des progrès.";
const char* const kSixLineAppreciation =
    "Un trimestre sérieux et régulier : les résultats sont solides dans les matières scientifiques, "
    "l’expression écrite progresse nettement et la participation en classe est constante. Il faut "
    "maintenant soigner la présentation des copies et réviser plus tôt avant les devoirs surveillés, "
    "en reprenant chaque semaine les exercices corrigés en classe. Des félicitations pour l’effort.";

// Order and names matter: the test pairs these cards with the recorded sections by position.
// Adding, moving or renaming one means writing the steps file again.
std::vector<Card> fittingCards()
{
    const Json school = {{"name", "Lycée d’Antsirabe"}, {"motto", "Savoir et servir"}, {"logo", ""}};
    // A copy, so that the other cards keep the school with its empty logo.
    Json withLogo = school;
    withLogo["logo"] = kerovane::test::imageDataUri("image/png", kerovane::test::makePng(8, 8, {0, 0, 200}));

    std::vector<Card> cards;
    cards.push_back({"default A4", bulletinWith(9, "Assez bien", "Bon trimestre."), school, settingsFor("A4")});
    cards.push_back({"default A5", bulletinWith(9, "Assez bien", "Bon trimestre."), school, settingsFor("A5")});
    cards.push_back({"default A3", bulletinWith(9, "Assez bien", "Bon trimestre."), school, settingsFor("A3")});
    cards.push_back(
        {"full texts", bulletinWith(10, kThreeLineObservation, kSixLineAppreciation), school, settingsFor("A4")});

    // The photo card needs both halves: the setting switched on here and an image in the student's
    // data below.
    Json photo = settingsFor("A4");
    photo["show_student_photo"] = true;
    Json withPhoto = bulletinWith(9, "Assez bien", "Bon trimestre.");
    withPhoto["student"]["photo"] =
        kerovane::test::imageDataUri("image/png", kerovane::test::makePng(12, 12, {120, 90, 60}));
    cards.push_back({"logo and photo", withPhoto, withLogo, photo});

    // The table is set to exactly as many rows as there are subjects, so no row is left empty.
    Json elevenRows = settingsFor("A4");
    elevenRows["table_rows"] = 11;
    cards.push_back({"eleven rows", bulletinWith(11, "Assez bien", "Bon trimestre."), school, elevenRows});

    // Covers absent data in three forms: an empty term object, a null class and, in the call
    // below, a null school.
    Json noRecord = bulletinWith(4, "", "");
    noRecord["term"] = Json::object();
    noRecord["class"] = nullptr;
    cards.push_back({"four subjects, no record, no class", noRecord, Json(nullptr), settingsFor("A4")});

    // Replaces the columns and summary rows as whole arrays and changes the box sizes. Seven
    // subjects go into eight table rows, so one row has no subject.
    Json custom = settingsFor("A4");
    custom["table_columns"] = Json::array({{{"title", "Note"}, {"width", 20}},
                                           {{"title", "Coef"}, {"width", 10}},
                                           {{"title", "Points"}, {"width", 16}},
                                           {{"title", "Observations"}, {"width", 50}}});
    custom["summary_rows"] = Json::array({{{"title", "Moyenne"}, {"key", "average"}},
                                          {{"title", "Rang"}, {"key", "rank"}},
                                          {{"title", "Total"}, {"key", "total"}}});
    custom["summary_row_height"] = 10;
    custom["appreciation_box_width"] = 95;
    custom["appreciation_box_height"] = 30;
    custom["table_rows"] = 8;
    custom["grade_max"] = 10;
    cards.push_back({"custom layout", bulletinWith(7, kThreeLineObservation, "Passable."), school, custom});
    return cards;
}

// Writes one step as one line: the kind, six decimals, four integers, three colours, then " |" and
// the text. parse depends on this shape, so change the two together. kKinds is indexed by the
// numeric value of step.kind and must keep the order of that enum.
std::string describe(const DrawStep& step)
{
    static const char* const kKinds[] = {"rect", "line", "text", "image"};
    char numbers[256];
    // %.6f prints a point even for whole values (12 becomes 12.000000) and %d never does; parse
    // uses that to tell measures from flags and page numbers.
    std::snprintf(numbers, sizeof numbers, "%.6f %.6f %.6f %.6f %.6f %.6f %d %d %d %d %d/%d/%d %d/%d/%d %d/%d/%d",
                  step.x, step.y, step.width, step.height, step.fontSize, step.lineWidth, static_cast<int>(step.style),
                  static_cast<int>(step.font), step.placed ? 1 : 0, step.page, step.fill.r, step.fill.g, step.fill.b,
                  step.stroke.r, step.stroke.g, step.stroke.b, step.textColor.r, step.textColor.g, step.textColor.b);
    return std::string(kKinds[static_cast<int>(step.kind)]) + " " + numbers + " |" + step.text;
}

// Draws one card on a recording canvas of its own paper size and returns its steps as text. The
// checks on the report do not stop the function, so the steps come back even for a card that was
// adjusted, though the test then fails.
std::vector<std::string> drawnSteps(const Card& card)
{
    RecordingCanvas canvas(kerovane::bulletins::bulletinPaperSize(card.settings));
    kerovane::bulletins::FitReport report;
    // The offsets 11.5 and 16.25 have to stay those used when the steps file was written.
    kerovane::bulletins::drawBulletinPage(canvas, card.bulletin, card.school, card.settings, 11.5, 16.25, &report);
    // These cards are the ones that fit: nothing of them was adjusted.
    EXPECT_FALSE(report.overflows);
    for (const auto& note : report.notes)
        ADD_FAILURE() << note.element << " was adjusted";
    std::vector<std::string> lines;
    for (const DrawStep& step : canvas.steps())
        lines.push_back(describe(step));
    return lines;
}

// The numbers of a described step, and what is not a number.
struct Described {
    std::string kind;
    // Compared within kTolerance, in the order they were written.
    std::vector<double> numbers;
    // Compared exactly: integers, colours and the drawn text.
    std::string rest;
};

// Splits a line made by describe. From "text 10.500000 ... 1 0/0/0 ... |Rang" the kind is "text",
// 10.5 goes to numbers, and "1", "0/0/0" and " |Rang" go to rest.
Described parse(const std::string& line)
{
    Described out;
    // The text is cut off before splitting into words, because it may hold spaces or decimals such
    // as "12.35" that must match exactly. The first " |" is the separator, as nothing before it
    // contains a bar. A line without one makes substr(bar) below throw.
    const size_t bar = line.find(" |");
    std::istringstream in(line.substr(0, bar));
    in >> out.kind;
    std::string word;
    while (in >> word) {
        if (word.find('/') != std::string::npos) {
            out.rest += word + " ";
        } else if (word.find('.') != std::string::npos) {
            out.numbers.push_back(std::stod(word));
        } else {
            out.rest += word + " ";
        }
    }
    out.rest += line.substr(bar);
    return out;
}

const fs::path kStepsFile = fs::path(KEROVANE_TEST_DATA_DIR) / "bulletins" / "fitting_cards_steps.txt";

// Draws all the cards first, then either writes the steps file or compares against it, section by
// section and step by step.
TEST(FittingCards, AreDrawnStepByStepAsInTheFixedLayout)
{
    std::ostringstream written;
    std::vector<std::pair<std::string, std::vector<std::string>>> drawn;
    for (const Card& card : fittingCards()) {
        drawn.emplace_back(card.name, drawnSteps(card));
        written << "# " << card.name << "\n";
        for (const std::string& line : drawn.back().second)
            written << line << "\n";
    }
    // Only the presence of the variable counts, so even a value of 0 rewrites the file. The skip
    // ends the test here, before any comparison with what was just written.
    if (std::getenv("KEROVANE_UPDATE_RENDERINGS") != nullptr) {
        std::ofstream(kStepsFile, std::ios::binary) << written.str();
        GTEST_SKIP() << "steps written: " << kStepsFile;
    }

    // Binary on both sides keeps line ends as plain \n on every platform.
    std::ifstream in(kStepsFile, std::ios::binary);
    ASSERT_TRUE(in) << kStepsFile << " is missing";
    std::vector<std::pair<std::string, std::vector<std::string>>> kept;
    for (std::string line; std::getline(in, line);) {
        // A step line starts with its kind, so "# " can only open a new card. Lines before the
        // first heading are ignored.
        if (line.rfind("# ", 0) == 0)
            kept.emplace_back(line.substr(2), std::vector<std::string>());
        else if (!kept.empty())
            kept.back().second.push_back(line);
    }

    // These size checks are fatal because the loops below index both lists with the same counter.
    ASSERT_EQ(drawn.size(), kept.size());
    for (size_t c = 0; c < drawn.size(); ++c) {
        SCOPED_TRACE(drawn[c].first);
        ASSERT_EQ(drawn[c].first, kept[c].first);
        ASSERT_EQ(drawn[c].second.size(), kept[c].second.size());
        for (size_t i = 0; i < drawn[c].second.size(); ++i) {
            // Fresh steps take the same route through text as the recorded ones, so both are
            // rounded to six decimals before they are compared.
            const Described now = parse(drawn[c].second[i]);
            const Described before = parse(kept[c].second[i]);
            SCOPED_TRACE(kept[c].second[i]);
            ASSERT_EQ(now.kind, before.kind);
            ASSERT_EQ(now.rest, before.rest);
            ASSERT_EQ(now.numbers.size(), before.numbers.size());
            // A number out of tolerance does not stop the loop, so all the differing numbers of a
            // step are reported together; a mismatch in kind or rest ends the test at once.
            for (size_t n = 0; n < now.numbers.size(); ++n)
                EXPECT_NEAR(now.numbers[n], before.numbers[n], kTolerance) << "number " << n;
        }
    }
}

}  // namespace

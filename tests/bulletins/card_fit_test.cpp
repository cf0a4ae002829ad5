// Cards made from data that does not fit the fixed layout: every subject is
// printed, nothing overprints, every text stays in its box, and what had to
// be shrunk to the floor or cut is reported.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bulletins/bulletin_document.h"
#include "bulletins/bulletin_page.h"
#include "bulletins/card_layout.h"
#include "pdf/standard_fonts.h"
#include "store/settings.h"
#include "support/card_checks.h"
#include "support/image_samples.h"
#include "support/recording_canvas.h"

namespace {

using namespace kerovane::bulletins;
using namespace kerovane::pdf;
using kerovane::Json;
using kerovane::test::DrawStep;
using kerovane::test::RecordingCanvas;
using namespace kerovane::test::card_checks;
using Kind = DrawStep::Kind;

// Lengths equal on paper but computed two ways.
constexpr double kSlack = 1e-6;

// Builds one subject row whose figures follow from i alone, so a failing card can be rebuilt
// exactly. The row's weighted value is its grade times its coefficient, and observations alternate
// between a longer and a shorter text.
Json subjectRow(int i, const std::string& name)
{
    // Stepping by 7 modulo 12 keeps grades within 8 to 19 and gives twelve different values before
    // repeating: i = 0, 1, 2, 3 gives 8, 15, 10, 17.
    const double grade = 8 + (i * 7) % 12;
    return {{"subject_id", i + 1},
            {"subject", name},
            {"coefficient", 1 + i % 3},
            {"grade", grade},
            {"weighted", grade * (1 + i % 3)},
            {"observation", i % 2 == 0 ? "Peut mieux faire" : "Bien"},
            {"subjectRank", i + 1}};
}

// Makes a card whose number of subjects is the only thing that varies. The totals, average and
// rank are constants and do not follow the rows: nine subjects have coefficients adding up to 18
// while totalCoef stays 20, so a test must not compare the two.
Json bulletinWith(int subjects)
{
    Json rows = Json::array();
    // Names count from 1, so the row at index 2 is "Matière 3"; the tests look for the upper-case
    // form the page prints.
    for (int i = 0; i < subjects; ++i)
        rows.push_back(subjectRow(i, "Matière " + std::to_string(i + 1)));
    return {{"student", {{"last_name", "RABE"}, {"first_name", "Hery"}, {"matricule", "M-042"}, {"photo", ""}}},
            {"period", "Trimestre 1"},
            {"class", {{"name", "6e B"}, {"school_year", "2024-2025"}, {"cycle", "Collège"}}},
            {"rows", rows},
            {"term", {{"conduct", "Bonne"}, {"absences", 0}, {"delays", 0}, {"general_appreciation", "Bien."}}},
            {"totalCoef", 20},
            {"totalWeighted", 245.5},
            {"average", 12.28},
            {"decision", "Admis(e)"},
            {"appreciation", "Assez bien"},
            {"rank", 2},
            {"classSize", 31}};
}

// Changes only the paper and keeps every other default, so a test that needs a row count or the
// photo sets it on the returned copy.
Json settingsFor(const char* paper)
{
    Json settings = kerovane::store::defaultSettings();
    settings["paper_size"] = paper;
    return settings;
}

// The short name and empty logo keep the heading plain; tests about headings or images work on a
// copy, since the constant is the default argument of draw.
const Json kSchool = {{"name", "Lycée d’Antsirabe"}, {"motto", "Savoir et servir"}, {"logo", ""}};

// Appends whole pieces until the length is reached, then trims the excess: "abc" to length 7 grows
// to 9 and is cut to "abcabca". The length counts bytes, and an accented letter takes two in
// UTF-8. The piece must not be empty, or the loop would never end.
std::string repeated(const std::string& piece, size_t length)
{
    std::string out;
    while (out.size() < length)
        out += piece;
    out.resize(length);
    return out;
}

// An appreciation of real words, 2,000 characters long unless asked.
std::string longAppreciation(size_t length = 2000)
{
    return repeated("Élève sérieuse et appliquée, qui participe volontiers et aide ses camarades ; les résultats "
                    "progressent nettement en mathématiques comme en français, mais l’anglais reste fragile. ",
                    length);
}

// Both the element and the kind of fit must match, so an element noted as shrunk does not satisfy
// a test that expects it to be cut.
bool reported(const FitReport& report, const std::string& element, Fit fit)
{
    return std::any_of(report.notes.begin(), report.notes.end(),
                       [&](const FitNote& note) { return note.element == element && note.fit == fit; });
}

// Keeps the recorded drawing steps beside the report of the same run, so a test can compare what
// was drawn with what was said about it.
struct Drawn {
    RecordingCanvas canvas;
    FitReport report;
};

// The one way these tests produce a card. The canvas takes its size from the same settings that
// drive the layout, and the two figures passed after the settings are the same for every card, so
// differences come only from the bulletin, the settings or the school.
Drawn draw(const Json& bulletin, const Json& settings, const Json& school = kSchool)
{
    Drawn drawn{RecordingCanvas(bulletinPaperSize(settings)), {}};
    drawBulletinPage(drawn.canvas, bulletin, school, settings, 11.5, 16.25, &drawn.report);
    return drawn;
}

// Positions in the tests are written in A4 millimetres and multiplied by page width / 210: a
// factor of about 0.705 on A5, 1 on A4 and 1.414 on A3. Tests that use bare numbers draw on A4
// only.
const char* const kPapers[] = {"A5", "A4", "A3"};

// The baseline for the rest: ordinary data must give no overprint and an empty report on each
// paper, otherwise a note in a later test could not be put down to its unusual data.
TEST(CardFit, TheDefaultCardAlreadyKeepsTheRules)
{
    for (const char* paper : kPapers) {
        SCOPED_TRACE(paper);
        const Drawn drawn = draw(bulletinWith(9), settingsFor(paper));
        expectNothingOverprints(drawn.canvas);
        EXPECT_TRUE(drawn.report.notes.empty());
    }
}

TEST(CardFit, ALongAppreciationEndsInsideItsFrameAndIsReportedCut)
{
    for (const char* paper : kPapers) {
        SCOPED_TRACE(paper);
        Json bulletin = bulletinWith(9);
        // At 2,000 bytes the text exceeds what the frame can hold even at the smallest size, which
        // leads to the cut; shorter lengths in the tests below stop at stretching or shrinking.
        bulletin["term"]["general_appreciation"] = longAppreciation();
        const Drawn drawn = draw(bulletin, settingsFor(paper));
        expectNothingOverprints(drawn.canvas);

        const double u = drawn.canvas.pageWidth() / 210;
        const auto frame = strokedRectsAt(drawn.canvas, 98 * u);
        // Has to be fatal, because the loop below reads frame[0].
        ASSERT_EQ(frame.size(), 1u);
        std::vector<DrawStep> lines;
        // The lines are recognised by position: they start at 100, two units inside the frame's
        // left edge at 98, and lie below its top. The height condition leaves out other texts that
        // start at the same x higher on the page.
        for (const DrawStep& step : drawn.canvas.ofKind(Kind::Text))
            if (std::abs(step.x - 100 * u) < kSlack && step.y > frame[0].y)
                lines.push_back(step);
        ASSERT_GE(lines.size(), 6u);
        for (const DrawStep& line : lines) {
            EXPECT_TRUE(inside(textBox(line), frame[0])) << describe(line);
            // The two units of padding on the left are matched on the right, hence 4 off the
            // frame's width.
            EXPECT_LE(line.width, frame[0].width - 4 * u + kSlack);
            // 6 is the floor for this text. A cut is acceptable only once the floor is reached, so
            // each line must be at that size and not merely the last.
            EXPECT_NEAR(line.fontSize, 6 * u, kSlack);
        }
        EXPECT_TRUE(lines.back().text.ends_with("…")) << lines.back().text;
        EXPECT_EQ(lines.front().text.rfind("Élève sérieuse et appliquée,", 0), 0u);
        EXPECT_TRUE(reported(drawn.report, "Appréciation générale", Fit::Cut));
    }
}

// The appreciation's lines, its frame and its last line.
struct AppreciationDrawn {
    DrawStep frame;
    // Kept in drawing order; the tests take back() as the end of the text, which relies on the
    // lines being drawn from top to bottom.
    std::vector<DrawStep> lines;
};

// Finds the frame and lines by the same positions as the test above. It returns a value, so a
// fatal assertion cannot be used here: a wrong frame count is recorded as a failure and the
// function goes on.
AppreciationDrawn appreciationOf(const RecordingCanvas& canvas)
{
    const double u = canvas.pageWidth() / 210;
    AppreciationDrawn out;
    const auto frames = strokedRectsAt(canvas, 98 * u);
    EXPECT_EQ(frames.size(), 1u);
    // The check above does not stop the function, so an empty list must not be indexed.
    if (!frames.empty())
        out.frame = frames[0];
    for (const DrawStep& step : canvas.ofKind(Kind::Text))
        if (std::abs(step.x - 100 * u) < kSlack && step.y > out.frame.y)
            out.lines.push_back(step);
    return out;
}

// The first of two steps before cutting: 600 bytes are too many for the usual frame but fit once
// it grows downwards, so the font must stay at its full size of 8 and nothing is reported.
TEST(CardFit, AnAppreciationLongerThanItsFrameTakesTheFreeHeightBelowBeforeGettingSmaller)
{
    for (const char* paper : kPapers) {
        SCOPED_TRACE(paper);
        Json bulletin = bulletinWith(9);
        std::string text = longAppreciation(600);
        // The byte cut may fall inside a word. Dropping everything from the last space makes the
        // text end on a whole word, which the comparison with the last printed line needs.
        text.erase(text.rfind(' '));
        bulletin["term"]["general_appreciation"] = text;
        const Drawn drawn = draw(bulletin, settingsFor(paper));
        expectNothingOverprints(drawn.canvas);
        const double u = drawn.canvas.pageWidth() / 210;
        const AppreciationDrawn appreciation = appreciationOf(drawn.canvas);
        ASSERT_FALSE(appreciation.lines.empty());
        EXPECT_GT(appreciation.frame.height, 26 * u + kSlack) << "the frame stretches down";
        for (const DrawStep& line : appreciation.lines) {
            EXPECT_NEAR(line.fontSize, 8 * u, kSlack) << describe(line);
            EXPECT_TRUE(inside(glyphBox(line), appreciation.frame)) << describe(line);
        }
        // The last printed line being the end of the source text shows that nothing was dropped,
        // as an ellipsis or a missing tail would break the match.
        EXPECT_TRUE(text.ends_with(appreciation.lines.back().text)) << appreciation.lines.back().text;
        EXPECT_TRUE(drawn.report.notes.empty());
    }
}

// The second step: 1,100 bytes exceed the stretched frame at size 8 but fit at a size strictly
// between 8 and the floor of 6. The text stays whole, and the report must hold exactly one note,
// of kind Shrunk.
TEST(CardFit, AnAppreciationThatFitsSmallerIsShrunkNotCut)
{
    Json bulletin = bulletinWith(9);
    bulletin["term"]["general_appreciation"] = longAppreciation(1100);
    const Drawn drawn = draw(bulletin, settingsFor("A4"));
    expectNothingOverprints(drawn.canvas);
    const AppreciationDrawn appreciation = appreciationOf(drawn.canvas);
    ASSERT_FALSE(appreciation.lines.empty());
    const DrawStep& last = appreciation.lines.back();
    EXPECT_LT(last.fontSize, 8);
    EXPECT_GT(last.fontSize, 6);
    EXPECT_FALSE(last.text.ends_with("…"));
    // Shrinking above the floor is not worth a finding.
    EXPECT_TRUE(drawn.report.notes.size() == 1 && drawn.report.notes[0].fit == Fit::Shrunk);
}

// Each case asks for a number of table rows and supplies a number of subjects. Where all fits, the
// larger of the two is drawn: 16 subjects on 10 rows give 16, and 9 subjects on 12 rows give 12
// with three blank. When height runs out, blank rows are dropped before any subject is squeezed.
TEST(CardFit, EverySubjectIsPrintedAndTheBlocksEndAboveTheSignatures)
{
    struct Case {
        const char* name;
        int subjects;
        int tableRows;
        // -1 means the exact count is left open: it must lie strictly between the subjects and the
        // rows asked for.
        int rows;  // expected
    };
    const Case cases[] = {
        {"16 subjects on 10 rows", 16, 10, 16},
        {"12 subjects on 10 rows", 12, 10, 12},
        {"table_rows 12", 9, 12, 12},
        {"table_rows 15", 9, 15, 15},
        {"30 subjects", 30, 10, 30},
        // Blank rows give way first: as many as fit, at full height.
        {"9 subjects on 40 rows", 9, 40, -1},
        {"30 subjects on 40 rows", 30, 40, 30},
    };
    for (const Case& c : cases) {
        for (const char* paper : kPapers) {
            SCOPED_TRACE(std::string(c.name) + " on " + paper);
            Json settings = settingsFor(paper);
            settings["table_rows"] = c.tableRows;
            const Drawn drawn = draw(bulletinWith(c.subjects), settings);
            expectNothingOverprints(drawn.canvas);
            EXPECT_FALSE(drawn.report.overflows);

            const double u = drawn.canvas.pageWidth() / 210;
            // The subject column starts at x = 8 and has one stroked box per row, blank rows
            // included, so the number of boxes is the number of rows drawn.
            const auto subjectCells = strokedRectsAt(drawn.canvas, 8 * u);
            if (c.rows < 0) {
                ASSERT_GT(subjectCells.size(), static_cast<size_t>(c.subjects));
                ASSERT_LT(subjectCells.size(), static_cast<size_t>(c.tableRows));
            } else {
                ASSERT_EQ(subjectCells.size(), static_cast<size_t>(c.rows));
            }
            // Blank rows give way first: while one is left, every subject
            // has its full height.
            if (subjectCells.size() > static_cast<size_t>(c.subjects)) {
                for (int i = 0; i < c.subjects; ++i)
                    EXPECT_NEAR(subjectCells[static_cast<size_t>(i)].height, kRowHeight * u, kSlack) << i;
                // Blank rows come after the subjects and may be lower than full height, though not
                // below the minimum.
                for (size_t i = static_cast<size_t>(c.subjects); i < subjectCells.size(); ++i)
                    EXPECT_GE(subjectCells[i].height, minimumRowHeight() * u - kSlack) << i;
            }
            // Exactly one match is required: none would mean a lost subject, two a subject drawn
            // twice.
            for (int i = 1; i <= c.subjects; ++i)
                EXPECT_EQ(drawn.canvas.texts("MATIÈRE " + std::to_string(i)).size(), 1u) << i;
            const DrawStep notice = drawn.canvas.onlyText("AUCUN DUPLICATA NE SERA DELIVRE");
            // A text's y is its baseline, so its top is found by subtracting the ascent; the
            // bottom of the last row must lie above that.
            EXPECT_LT(subjectCells.back().y + subjectCells.back().height, notice.y - ascentMm(notice.fontSize));
            // The signature line is tied to the bottom of the page and not to the table, so its
            // place is the same for every case.
            EXPECT_NEAR(drawn.canvas.onlyText("Responsable").y, drawn.canvas.pageHeight() - 20 * u, kSlack);
        }
    }
}

// Forty subjects do not fit even at the minimum row height. The card still gets drawn, with the
// overflow flag set instead of rows being dropped.
TEST(CardFit, BeyondTheShortestRowsTheBlocksMoveDownAndTheCardSaysSo)
{
    Json settings = settingsFor("A4");
    settings["table_rows"] = 10;
    const Drawn drawn = draw(bulletinWith(40), settings);
    EXPECT_TRUE(drawn.report.overflows);
    const double u = drawn.canvas.pageWidth() / 210;
    const auto subjectCells = strokedRectsAt(drawn.canvas, 8 * u);
    ASSERT_FALSE(subjectCells.empty());
    EXPECT_NEAR(subjectCells.front().height, minimumRowHeight() * u, kSlack);

    // The checks of the other cards do see such a card.
    testing::TestPartResultArray failures;
    {
        // Catches the failures that the overprint check raises here on purpose, so that they do
        // not fail this test. The enclosing block ends the interception before the count is
        // examined; otherwise a failure of that expectation would be swallowed too.
        testing::ScopedFakeTestPartResultReporter
            reporter(testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        expectNothingOverprints(drawn.canvas);
    }
    EXPECT_GT(failures.size(), 0);
    // One line of the cell font still fits the shortest row.
    EXPECT_GE(cellLineCapacity(minimumRowHeight() * 0.70477, 7 * 0.70477), 1u);
    // The overflow does not push the signature: 297 - 20 = 277 on A4, as on cards that fit.
    EXPECT_NEAR(drawn.canvas.onlyText("Responsable").y, 277, 0.001);
}

// Compares two cards that differ only in the photo, to show that the place kept for it affects the
// class name equally whether or not a photo is given.
TEST(CardFit, LongNamesUseTheWidthToTheNextFieldThenASecondLine)
{
    Json school = kSchool;
    school["name"] = "Lycée d’enseignement général et technique";  // 41 characters
    // The heading must stay clear of the logo, so the width limit checked at the end needs one to
    // be present.
    school["logo"] = kerovane::test::imageDataUri("image/png", kerovane::test::makePng(8, 8, {0, 0, 200}));
    const std::string lastName = "RAKOTONDRAZAFY ANDRIANAMBININTSOA RANDRIAMAHEFA RAZAFINDRAKO";  // 60 characters
    const std::string firstNames = "Fanomezantsoa Herilalaina Mamitiana Ny Aina Tsiorintsoa";
    const std::string className = "Terminale scientifique option mathématiques et physique";
    for (const char* paper : kPapers) {
        SCOPED_TRACE(paper);
        Json bulletin = bulletinWith(9);
        bulletin["student"]["last_name"] = lastName;
        bulletin["student"]["first_name"] = firstNames;
        bulletin["class"]["name"] = className;
        Json settings = settingsFor(paper);
        settings["show_student_photo"] = true;
        // Copied after the long names are set, so both cards carry them.
        Json withPhoto = bulletin;
        withPhoto["student"]["photo"] =
            kerovane::test::imageDataUri("image/jpeg", kerovane::test::makeJpeg(60, 100, {90, 90, 90}));
        const Drawn plain = draw(bulletin, settings, school);
        const Drawn photo = draw(withPhoto, settings, school);
        expectNothingOverprints(plain.canvas);
        expectNothingOverprints(photo.canvas);
        const double u = plain.canvas.pageWidth() / 210;

        // Whole, on two lines at the field's own size, up to the next field.
        const auto name = valueLines(plain.canvas, 10 * u, 100 * u, 40 * u, 52 * u);
        ASSERT_EQ(name.size(), 2u);
        EXPECT_EQ(joined(name), lastName);
        EXPECT_NEAR(name[0].fontSize, 9 * u, kSlack);
        EXPECT_GT(name[0].x + name[0].width, 82 * u) << "past its dots";
        EXPECT_NEAR(name[1].y, 51.4 * u, kSlack) << "the last line on the dots";
        for (const DrawStep& line : name)
            EXPECT_LE(line.x + line.width, 101 * u + kSlack) << describe(line);
        EXPECT_EQ(joined(valueLines(plain.canvas, 10 * u, 100 * u, 53 * u, 68 * u)), firstNames);
        // Exactly one note shows that the student and class names found room without shrinking to
        // a reportable size.
        EXPECT_TRUE(plain.report.notes.size() == 1 && plain.report.notes[0].element == "Nom de l’école")
            << "only the school name is set smaller";

        // The class name: the same lines on the card with a photo and the one
        // without, beside the photo and above the number.
        const auto classPlain = valueLines(plain.canvas, 104 * u, plain.canvas.pageWidth(), 40 * u, 52 * u);
        const auto classPhoto = valueLines(photo.canvas, 104 * u, photo.canvas.pageWidth(), 40 * u, 52 * u);
        EXPECT_EQ(joined(classPlain), className);
        // Fatal, since the loop indexes both lists with one counter.
        ASSERT_EQ(classPlain.size(), classPhoto.size());
        for (size_t i = 0; i < classPlain.size(); ++i) {
            EXPECT_EQ(classPlain[i].text, classPhoto[i].text);
            EXPECT_EQ(classPlain[i].fontSize, classPhoto[i].fontSize);
            // The photo begins 40 from the right edge, so the class name must end before it.
            EXPECT_LE(classPhoto[i].x + classPhoto[i].width, photo.canvas.pageWidth() - 40 * u - kSlack);
        }

        const DrawStep heading = plain.canvas.onlyText("LYCÉE D’ENSEIGNEMENT GÉNÉRAL ET TECHNIQUE");
        EXPECT_LT(heading.fontSize, 15 * u);
        EXPECT_NEAR(heading.x + heading.width / 2, plain.canvas.pageWidth() / 2, kSlack);
        // The heading ends at least 2 before the zone 45 wide at the right. On A4 that is x = 163,
        // and as the text is centred on 105 it can be at most 116 wide.
        EXPECT_LE(heading.x + heading.width, plain.canvas.pageWidth() - 45 * u - 2 * u + kSlack);
    }
}

// Follows the order of remedies for a field: two lines first, then smaller type down to 6, and
// only then a cut with an ellipsis and a note.
TEST(CardFit, ANameTooLongForTwoLinesIsSetSmallerThenCutAfterAWord)
{
    Json bulletin = bulletinWith(9);
    const std::string lastName =
        "RAKOTONDRAZAFY ANDRIANAMBININTSOA RANDRIAMAHEFA RAZAFINDRAKOTO RABEARIVELO RATSIMBAZAFY ANDRIAMANANTENA "
        "RAVELOMANANTSOA RAHARIMALALA RANDRIANASOLO";
    bulletin["student"]["last_name"] = lastName;
    const Drawn drawn = draw(bulletin, settingsFor("A4"));
    expectNothingOverprints(drawn.canvas);
    const auto name = valueLines(drawn.canvas, 10, 100, 40, 52);
    ASSERT_EQ(name.size(), 2u);
    EXPECT_NEAR(name[0].fontSize, 6 * drawn.canvas.pageWidth() / 210, kSlack);
    EXPECT_TRUE(name[1].text.ends_with("…")) << name[1].text;
    std::string printed = joined(name);
    // size() counts bytes, and the ellipsis takes three in UTF-8, so exactly that one character is
    // removed.
    printed.resize(printed.size() - std::string_view("…").size());
    // The added space proves the cut fell between words: "RAKOTON" begins the name, but "RAKOTON "
    // does not.
    EXPECT_TRUE(lastName.starts_with(printed + " ")) << "the name's first words, whole: " << printed;
    EXPECT_TRUE(reported(drawn.report, "Nom", Fit::Cut));
}

// Three rows take three different ways out: a name of several words wraps, a single word of 25
// letters is split, and a long observation is cut. On A4 the first row's text lies between y = 90
// and 98.5 and the second's between 98.5 and 107; x below 41 keeps to the subject column.
TEST(CardFit, LongCellTextsShrinkAndWordsAreNeverCutWhileABreakExists)
{
    Json bulletin = bulletinWith(9);
    bulletin["rows"][0]["subject"] = "Éducation à la citoyenneté et aux droits humains";
    bulletin["rows"][1]["subject"] = "Anticonstitutionnellement";
    bulletin["rows"][2]["observation"] =
        "Travail régulier et sérieux tout au long du trimestre, avec une participation orale remarquable "
        "et des devoirs toujours rendus à temps ; il faut maintenant approfondir les exercices difficiles.";
    const Drawn drawn = draw(bulletin, settingsFor("A4"));
    expectNothingOverprints(drawn.canvas);

    // Every word of the first subject name is printed whole.
    std::string printed = " ";
    for (const DrawStep& step : drawn.canvas.ofKind(Kind::Text))
        if (step.y > 90 && step.y < 98.5 && step.x < 41)
            printed += step.text + " ";
    // Starting with a space and adding one after each piece puts a space on both sides of every
    // word, so the search below also works for the first and last.
    EXPECT_EQ(printed, " ÉDUCATION À LA CITOYENNETÉ ET AUX DROITS HUMAINS ") << "no word lost";
    for (const char* word : {"ÉDUCATION", "CITOYENNETÉ", "DROITS", "HUMAINS"})
        EXPECT_NE(printed.find(std::string(" ") + word + " "), std::string::npos) << word << " in " << printed;

    // A word longer than the line at the floor is split with a hyphen.
    std::vector<std::string> long_word;
    for (const DrawStep& step : drawn.canvas.ofKind(Kind::Text))
        if (step.y > 98.5 && step.y < 107 && step.x < 41)
            long_word.push_back(step.text);
    ASSERT_GE(long_word.size(), 2u);
    EXPECT_TRUE(long_word.front().ends_with("-"));
    std::string joined;
    // Removing the hyphen that ends a piece and gluing the pieces together must give back the
    // word, with no letter lost or doubled at the split.
    for (const std::string& piece : long_word)
        joined += piece.ends_with("-") ? piece.substr(0, piece.size() - 1) : piece;
    EXPECT_EQ(joined, "ANTICONSTITUTIONNELLEMENT");
    // The note names the subject in its printed, upper-case form. A split word is whole, so it
    // counts as AtFloor, whereas the observation lost text and counts as Cut.
    EXPECT_TRUE(reported(drawn.report, "Matière « ANTICONSTITUTIONNELLEMENT »", Fit::AtFloor));
    EXPECT_TRUE(reported(drawn.report, "MATIÈRE 3, colonne « Appréciation et Observation »", Fit::Cut));
}

// Neither picture is square: the logo is 30 by 10 and the photo 60 by 100. The logo is drawn
// first, which the indexes below rely on.
TEST(CardFit, APortraitPhotoIsPlacedToFillItsSquare)
{
    Json settings = settingsFor("A4");
    settings["show_student_photo"] = true;
    Json school = kSchool;
    school["logo"] = kerovane::test::imageDataUri("image/png", kerovane::test::makePng(30, 10, {0, 0, 200}));
    Json bulletin = bulletinWith(9);
    bulletin["student"]["photo"] =
        kerovane::test::imageDataUri("image/jpeg", kerovane::test::makeJpeg(60, 100, {90, 90, 90}));
    const Drawn drawn = draw(bulletin, settings, school);
    const auto images = drawn.canvas.ofKind(Kind::Image);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].fit, ImageFit::Stretch);  // the logo, whole
    EXPECT_EQ(images[1].fit, ImageFit::Cover);  // the photo, cropped to its square
    // The box stays square whatever the photo's proportions; Cover fills it by cropping the longer
    // side.
    EXPECT_NEAR(images[1].width, images[1].height, kSlack);
}

}  // namespace

/*
 * Pins down the layout of a printed bulletin, in millimetres. Each test adjusts a sample bulletin
 * or the settings, draws it on a RecordingCanvas in place of a PDF, and searches the recorded
 * steps by text, position or paint style. Expected positions are those of the A4 page, and one
 * test ties A5 and A3 to them by scale. The rest covers row counts, fallbacks for absent values,
 * text that must shrink, images, and independence between pages.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "bulletins/bulletin_document.h"
#include "bulletins/bulletin_page.h"
#include "bulletins/card_layout.h"
#include "bulletins/credit_line.h"
#include "pdf/standard_fonts.h"
#include "store/settings.h"
#include "support/image_samples.h"
#include "support/recording_canvas.h"

namespace {

using namespace kerovane::bulletins;
using namespace kerovane::pdf;
using kerovane::Json;
using kerovane::test::DrawStep;
using kerovane::test::RecordingCanvas;
using Kind = DrawStep::Kind;

// Over the 297 mm of an A4 page that scale shifts a position by about 0.002 mm, which this margin
// absorbs.
constexpr double kTolerance = 0.005;  // mm; the A4 scale is 1.0000074, not 1

// Row i counts from 0 while its labels count from 1: i = 2 gives "Matière 3", grade 11, weighted
// 22. Half-point steps keep the grades distinct.
Json subjectRow(int i)
{
    const double grade = 10 + i * 0.5;
    return {{"subject_id", i + 1},   {"subject", "Matière " + std::to_string(i + 1)},
            {"coefficient", 2},      {"grade", grade},
            {"weighted", grade * 2}, {"observation", "Obs " + std::to_string(i + 1)},
            {"subjectRank", i + 1}};
}

// The totals are fixed and do not follow the rows: 222.3 is 12.35 times 18, whatever the number of
// subjects. Tests may therefore change the row count without touching the summary.
Json makeBulletin(int subjects = 9)
{
    Json rows = Json::array();
    for (int i = 0; i < subjects; ++i)
        rows.push_back(subjectRow(i));
    return {{"student", {{"last_name", "RABE"}, {"first_name", "Hery Tiana"}, {"matricule", "M-042"}, {"photo", ""}}},
            {"period", "Trimestre 2"},
            {"class", {{"name", "6e B"}, {"school_year", "2024-2025"}, {"cycle", "Collège"}}},
            {"rows", rows},
            {"term",
             {{"conduct", "Moyenne"}, {"absences", 2}, {"delays", 1}, {"general_appreciation", "Bon trimestre."}}},
            {"totalCoef", 18},
            {"totalWeighted", 222.3},
            {"average", 12.35},
            {"decision", "Admis(e)"},
            {"appreciation", "Assez bien"},
            {"rank", 3},
            {"classSize", 28}};
}

// The empty logo matters: tests that count images rely on the school adding none.
const Json kSchool = {{"name", "Lycée d’Antsirabe"}, {"motto", "Savoir et servir"}, {"logo", ""}};

// Starts from the store's own defaults, so a change to those can move the positions expected
// below.
Json defaultSettings(const char* paper = "A4")
{
    Json settings = kerovane::store::defaultSettings();
    settings["paper_size"] = paper;
    return settings;
}

// Canvas and page take their paper from the same settings; a canvas of another size would put the
// drawing out of scale.
RecordingCanvas drawn(const Json& bulletin, const Json& settings, double classAverage = 11.5,
                      double bestAverage = 16.25)
{
    RecordingCanvas canvas(bulletinPaperSize(settings));
    drawBulletinPage(canvas, bulletin, kSchool, settings, classAverage, bestAverage);
    return canvas;
}

// A rectangle both filled and stroked counts here and in usesFill.
bool usesStroke(const DrawStep& step)
{
    return step.kind == Kind::Line || (step.kind == Kind::Rect && step.style != PaintStyle::Fill);
}

bool usesFill(const DrawStep& step)
{
    return step.kind == Kind::Rect && step.style != PaintStyle::Stroke;
}

// The parts of the drawing state that show in a step.
void expectSameVisibleState(const DrawStep& a, const DrawStep& b)
{
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.text, b.text);
    if (a.kind == Kind::Text) {
        EXPECT_EQ(a.font, b.font);
        EXPECT_EQ(a.fontSize, b.fontSize);
        EXPECT_EQ(a.textColor, b.textColor);
    }
    if (usesFill(a)) {
        EXPECT_EQ(a.fill, b.fill);
    }
    if (usesStroke(a)) {
        EXPECT_EQ(a.stroke, b.stroke);
        EXPECT_EQ(a.lineWidth, b.lineWidth);
    }
}

// Picks one column of a table by its left edge, in drawing order. Cells that are filled as well as
// stroked, such as the header's, are left out.
std::vector<DrawStep> strokedRectsAt(const RecordingCanvas& canvas, double x)
{
    std::vector<DrawStep> out;
    for (const auto& step : canvas.ofKind(Kind::Rect)) {
        if (step.style == PaintStyle::Stroke && std::abs(step.x - x) < kTolerance)
            out.push_back(step);
    }
    return out;
}

TEST(BulletinPage, DefaultA4BlocksSitAtTheirPlaces)
{
    const RecordingCanvas canvas = drawn(makeBulletin(), defaultSettings());

    // Subject table: ten rows of 8.5 from 90 to 175; the first column is the subject.
    const auto subjectCells = strokedRectsAt(canvas, 8);
    // Nine subjects, yet ten rows: the default table is padded with an empty one.
    ASSERT_EQ(subjectCells.size(), 10u);
    EXPECT_NEAR(subjectCells.front().y, 90, kTolerance);
    EXPECT_NEAR(subjectCells.back().y + subjectCells.back().height, 175, kTolerance);

    EXPECT_NEAR(canvas.onlyText("AUCUN DUPLICATA NE SERA DELIVRE").y, 186, kTolerance);
    const auto summaryLabels = strokedRectsAt(canvas, 12);
    // Five summary rows of 8 mm, from 206 to 246.
    ASSERT_EQ(summaryLabels.size(), 5u);
    EXPECT_NEAR(summaryLabels.front().y, 206, kTolerance);
    EXPECT_NEAR(summaryLabels.back().y + summaryLabels.back().height, 246, kTolerance);
    EXPECT_NEAR(canvas.onlyText("Conduite :").y, 209, kTolerance);
    EXPECT_NEAR(canvas.onlyText("Assiduité : .................Absence    2...............Retard    1").y, 218,
                kTolerance);
    EXPECT_NEAR(canvas.onlyText("Appréciation générale").y, 229, kTolerance);
    const auto frame = strokedRectsAt(canvas, 98);
    // The appreciation frame is 26 high and ends 84 below the table. The text inside starts 2 from
    // its left edge, with its baseline 6 below its top.
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_NEAR(frame[0].y, 233, kTolerance);
    EXPECT_NEAR(frame[0].y + frame[0].height, 259, kTolerance);
    EXPECT_NEAR(frame[0].width, 88, kTolerance);
    EXPECT_NEAR(canvas.onlyText("Bon trimestre.").y, 239, kTolerance);
    EXPECT_NEAR(canvas.onlyText("Bon trimestre.").x, 100, kTolerance);
    for (const char* signature : {"Responsable", "Direction", "Parents"})
        EXPECT_NEAR(canvas.onlyText(signature).y, 277, kTolerance);
    const DrawStep footer = canvas.onlyText(creditLine());
    EXPECT_NEAR(footer.y, 292.2, kTolerance);
    // Half of the page's 210 mm, so the line is centred whatever its width.
    EXPECT_NEAR(footer.x + footer.width / 2, 105, kTolerance);
    EXPECT_EQ(footer.textColor, (Rgb{90, 90, 90}));
}

TEST(BulletinPage, DrawsTheTwentyFiveElementsInOrder)
{
    Json settings = defaultSettings();
    // Logo and photo are both supplied here so that the two optional images have a step to be
    // found.
    settings["show_student_photo"] = true;
    Json school = kSchool;
    school["logo"] = kerovane::test::imageDataUri("image/png", kerovane::test::makePng(8, 8, {0, 0, 200}));
    Json bulletin = makeBulletin();
    bulletin["student"]["photo"] =
        kerovane::test::imageDataUri("image/jpeg", kerovane::test::makeJpeg(8, 8, {90, 90, 90}));
    RecordingCanvas canvas(PaperSize::A4);
    drawBulletinPage(canvas, bulletin, school, settings, 11.5, 16.25);
    const auto& steps = canvas.steps();

    // Gives the position of the first matching step. A missing element is reported here and then
    // yields the step count, so the remaining lookups still run.
    auto indexOf = [&](auto predicate) {
        const auto found = std::find_if(steps.begin(), steps.end(), predicate);
        EXPECT_NE(found, steps.end());
        return found - steps.begin();
    };
    auto textIndex = [&](const std::string& text) {
        return indexOf([&](const DrawStep& s) { return s.kind == Kind::Text && s.text == text; });
    };
    auto rectIndex = [&](double x, double y) {
        return indexOf([&](const DrawStep& s) {
            return s.kind == Kind::Rect && std::abs(s.x - x) < kTolerance && std::abs(s.y - y) < kTolerance;
        });
    };
    auto imageIndex = [&](double x) {
        // An image that could not be placed does not count as drawn.
        return indexOf(
            [&](const DrawStep& s) { return s.kind == Kind::Image && s.placed && std::abs(s.x - x) < kTolerance; });
    };
    const std::vector<std::ptrdiff_t> order = {
        rectIndex(0, 0),  // 1 outer background
        rectIndex(4, 4),  // 2 paper
        textIndex("LYCÉE D’ANTSIRABE"),  // 3
        textIndex("Savoir et servir"),  // 4
        textIndex("Année Scolaire : 2024-2025"),  // 5
        textIndex("COLLÈGE"),  // 6
        imageIndex(210 - 45),  // 7 logo
        textIndex("Nom :"),  // 8
        textIndex("Prénoms :"),  // 9
        textIndex("Classe :"),  // 10
        textIndex("N° :"),  // 11
        imageIndex(210 - 40),  // 12 photo
        rectIndex(170, 42),  //    and its frame
        rectIndex(8, 70),  // 13 period band
        textIndex("TRIMESTRE II"),  // 14
        textIndex("MATIERES"),  // 15
        textIndex("MATIÈRE 1"),  // 16
        textIndex("AUCUN DUPLICATA NE SERA DELIVRE"),  // 17
        textIndex("TOTAL"),  // 18
        textIndex("Conduite :"),  // 19
        textIndex("Assiduité : .................Absence    2...............Retard    1"),  // 20
        textIndex("Appréciation générale"),  // 21
        rectIndex(98, 233),  // 22
        textIndex("Bon trimestre."),  // 23
        textIndex("Responsable"),  // 24
        textIndex(creditLine()),  // 25
    };
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    // is_sorted accepts equal neighbours, so this makes sure that no two consecutive lookups found
    // the same step.
    EXPECT_EQ(std::adjacent_find(order.begin(), order.end()), order.end());
}

TEST(BulletinPage, A5AndA3AreTheA4DrawingScaled)
{
    const Json bulletin = makeBulletin();
    const RecordingCanvas a4 = drawn(bulletin, defaultSettings("A4"));
    struct Case {
        const char* paper;
        double scale;
        double schoolNameSize;
    };
    // The school name is 15 points on A4: 15 × 0.70477 gives 10.57 and 15 × 1.41429 gives 21.21.
    for (const Case& c : {Case{"A5", 0.70477, 10.57}, Case{"A3", 1.41429, 21.21}}) {
        SCOPED_TRACE(c.paper);
        const RecordingCanvas other = drawn(bulletin, defaultSettings(c.paper));
        EXPECT_NEAR(other.pageWidth() / 210, c.scale, 5e-6);
        EXPECT_NEAR(other.onlyText("LYCÉE D’ANTSIRABE").fontSize, c.schoolNameSize, 0.005);
        // Measured against the real A4 width instead of 210, so that the comparisons below can be
        // held to 1e-9.
        const double ratio = other.pageWidth() / a4.pageWidth();
        // A5 and A3 are not exactly A4 in shape: what hangs from the bottom
        // edge keeps its scaled distance to that edge.
        auto scaledY = [&](double a, double b) {
            // A4's height scaled to A5 is about 209.3 mm where the sheet has 210. An element may
            // match from the top edge or from the bottom edge, and either is accepted.
            return std::abs(b - a * ratio) < 1e-9 ||
                   std::abs((other.pageHeight() - b) - (a4.pageHeight() - a) * ratio) < 1e-9;
        };
        // The loop indexes both lists together, so unequal lengths must stop the test here.
        ASSERT_EQ(other.steps().size(), a4.steps().size());
        for (size_t i = 0; i < a4.steps().size(); ++i) {
            const DrawStep& a = a4.steps()[i];
            const DrawStep& b = other.steps()[i];
            SCOPED_TRACE(i);
            ASSERT_EQ(b.kind, a.kind);
            EXPECT_EQ(b.text, a.text);
            EXPECT_NEAR(b.x, a.x * ratio, 1e-9);
            EXPECT_TRUE(scaledY(a.y, b.y));
            EXPECT_NEAR(b.width, a.width * ratio, 1e-9);
            // The lower edge is checked apart from the upper one because a shape's height may
            // absorb the difference between the two sheets.
            EXPECT_TRUE(scaledY(a.y + a.height, b.y + b.height));
            if (a.kind == Kind::Text) {
                EXPECT_NEAR(b.fontSize, a.fontSize * ratio, 1e-9);
            }
            if (usesStroke(a)) {
                EXPECT_NEAR(b.lineWidth, a.lineWidth * ratio, 1e-9);
            }
        }
    }
}

TEST(BulletinPage, ColumnWidthsShareThePrintableWidthByWeight)
{
    const RecordingCanvas canvas = drawn(makeBulletin(), defaultSettings());
    std::vector<double> widths;
    for (const auto& step : canvas.ofKind(Kind::Rect)) {
        // The cells at 78.5 that are both filled and stroked make up the table's header row, one
        // per column.
        if (step.style == PaintStyle::FillStroke && std::abs(step.y - 78.5) < kTolerance)
            widths.push_back(step.width);
    }
    // The widths add up to 194, the page's 210 less 8 on either side. They stand as 1.6, 0.9, 0.9,
    // 0.6, 1.1, 1.2, 1 and 2, together 9.3 shares of 20.860 each.
    const std::vector<double> expected = {33.377, 18.774, 18.774, 12.516, 22.946, 25.032, 20.860, 41.721};
    ASSERT_EQ(widths.size(), expected.size());
    for (size_t i = 0; i < widths.size(); ++i)
        EXPECT_NEAR(widths[i], expected[i], 0.001);
}

TEST(BulletinPage, EverySubjectGetsARowAndShortTablesKeepTheirEmptyRows)
{
    const RecordingCanvas twelve = drawn(makeBulletin(12), defaultSettings());
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(twelve.texts("MATIÈRE " + std::to_string(i)).size(), 1u) << i;
    // More subjects than the default ten rows make the table grow; none is dropped.
    EXPECT_EQ(strokedRectsAt(twelve, 8).size(), 12u);

    // Four subjects: rows five to ten are framed but hold no text.
    const RecordingCanvas four = drawn(makeBulletin(4), defaultSettings());
    EXPECT_EQ(strokedRectsAt(four, 8).size(), 10u);
    int strokedCells = 0;
    for (const auto& step : four.ofKind(Kind::Rect))
        strokedCells += step.style == PaintStyle::Stroke && step.y >= 90 - kTolerance && step.y < 175;
    // Ten rows of eight columns: the empty rows are framed cell by cell, not as one block.
    EXPECT_EQ(strokedCells, 10 * 8);
    // The fourth row ends at 90 + 4 × 8.5 = 124, so a baseline between there and 175 would belong
    // to an empty row.
    for (const auto& step : four.ofKind(Kind::Text))
        EXPECT_FALSE(step.y > 90 + 4 * 8.5 && step.y < 175) << step.text;
    EXPECT_EQ(four.onlyText("MATIÈRE 4").textColor, (Rgb{20, 20, 20}));
}

TEST(BulletinPage, MoreBlankRowsGetShorterSoThatTheFrameEndsAboveTheSignatures)
{
    Json settings = defaultSettings();
    // At full height thirteen rows would take 110.5 mm and bring the frame's bottom to 90 + 110.5
    // + 84 = 284.5, past the signatures at 277.
    settings["table_rows"] = 13;
    const RecordingCanvas canvas = drawn(makeBulletin(), settings);
    const auto subjectCells = strokedRectsAt(canvas, 8);
    ASSERT_EQ(subjectCells.size(), 13u);
    // The subjects keep their rows; the blank rows share what is left above
    // the blocks: the frame's bottom comes exactly to 24 above the bottom
    // edge, clear of "Responsable".
    const size_t subjects = makeBulletin()["rows"].size();
    // With nine subjects the space left is 273 − 84 − 90 − 76.5 = 22.5, which gives the four blank
    // rows 5.625 each in place of 8.5.
    for (size_t i = 0; i < subjectCells.size(); ++i)
        EXPECT_NEAR(subjectCells[i].height,
                    i < subjects ? kerovane::bulletins::kRowHeight
                                 : (273.0 - 84 - 90 - kerovane::bulletins::kRowHeight * static_cast<double>(subjects)) /
                                       static_cast<double>(13 - subjects),
                    kTolerance)
            << i;
    const auto frame = strokedRectsAt(canvas, 98);
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_NEAR(frame[0].y + frame[0].height, 273, kTolerance);
    EXPECT_NEAR(canvas.onlyText("Responsable").y, 277, kTolerance);
    EXPECT_NEAR(canvas.onlyText(creditLine()).y, 292.2, kTolerance);
}

TEST(BulletinPage, AbsurdRowCountsStopAtTheBottomEdge)
{
    Json settings = defaultSettings();
    // A setting this large would exhaust time and memory if a row were drawn for each unit.
    settings["table_rows"] = 100000000;
    const RecordingCanvas canvas = drawn(makeBulletin(), settings);
    // The bound on steps shows that surplus rows are not drawn at all, as opposed to being drawn
    // beyond the page.
    EXPECT_LT(canvas.steps().size(), 2000u);
    EXPECT_NEAR(canvas.onlyText("Responsable").y, 277, kTolerance);
}

TEST(BulletinPage, TheStoredConductUnderlinesItsWordWhateverTheCase)
{
    struct Case {
        const char* conduct;
        const char* underlined;  // nullptr: nothing
    };
    // The stored value must equal the word apart from letter case. Extra words or a leading space
    // match nothing, and then no word is underlined.
    const Case cases[] = {
        {"bonne", "Bonne"}, {"MAUVAISE", "Mauvaise -"}, {"Moyenne", "Moyenne -"}, {"Très bonne", nullptr},
        {"", nullptr},      {" bonne", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.conduct);
        Json bulletin = makeBulletin();
        bulletin["term"]["conduct"] = c.conduct;
        const RecordingCanvas canvas = drawn(bulletin, defaultSettings());
        std::vector<DrawStep> underlines;
        for (const auto& step : canvas.ofKind(Kind::Line)) {
            // The underline lies 1 below the baseline of the conduct line, which is at 209.
            if (std::abs(step.y - 210) < kTolerance)
                underlines.push_back(step);
        }
        if (c.underlined == nullptr) {
            EXPECT_TRUE(underlines.empty());
            continue;
        }
        ASSERT_EQ(underlines.size(), 1u);
        const DrawStep word = canvas.onlyText(c.underlined);
        // Cuts the printed text at its first space, so "Moyenne -" gives "Moyenne". "Bonne" has no
        // space, find returns npos and the whole word stays.
        const std::string bare = std::string(c.underlined).substr(0, std::string(c.underlined).find(' '));
        EXPECT_NEAR(underlines[0].x, word.x, 1e-9);
        // The line must span the word alone and leave the dash after it bare.
        EXPECT_NEAR(underlines[0].width, kerovane::pdf::textWidthMm(Font::Helvetica, word.fontSize, bare), 1e-9);
        EXPECT_EQ(underlines[0].stroke, (Rgb{0x44, 0x44, 0x44}));
        EXPECT_NEAR(underlines[0].lineWidth, 0.35, kTolerance);
    }
}

TEST(BulletinPage, APhotoThatIsNotAnImageDrawsNeitherPhotoNorFrame)
{
    Json settings = defaultSettings();
    settings["show_student_photo"] = true;
    const std::string png = kerovane::test::makePng(10, 10, {1, 2, 3});
    struct Case {
        const char* name;
        std::string photo;
        bool placed;
    };
    // These cover three ways to fail: bytes of another kind, text that does not decode, and a PNG
    // that breaks off. The first 40 bytes hold its signature and header chunk but end inside the
    // next chunk, so a check of the header alone would let it through.
    const Case cases[] = {
        {"not an image", kerovane::test::imageDataUri("image/png", "not a picture"), false},
        {"not base64", "data:image/png;base64,@@@", false},
        {"truncated", kerovane::test::imageDataUri("image/png", png.substr(0, 40)), false},
        {"an image", kerovane::test::imageDataUri("image/png", png), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json bulletin = makeBulletin();
        bulletin["student"]["photo"] = c.photo;
        const RecordingCanvas canvas = drawn(bulletin, settings);
        const auto images = canvas.ofKind(Kind::Image);
        // The attempt is recorded even when it fails, so one step is expected in each case and
        // placed tells the outcome.
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].placed, c.placed);
        const auto frames = strokedRectsAt(canvas, 170);
        EXPECT_EQ(frames.size(), c.placed ? 1u : 0u);
        if (c.placed) {
            EXPECT_EQ(frames[0].stroke, (Rgb{110, 110, 110}));
            EXPECT_NEAR(frames[0].lineWidth, 0.13, kTolerance);
        }
        // The class field's dots stop at 104 + 38 either way.
        double classDotsEnd = 0;
        for (const auto& step : canvas.ofKind(Kind::Line)) {
            // Takes the furthest end among the line steps at that height right of 104, so it works
            // whether the dots are one step or many.
            if (std::abs(step.y - 52.7) < kTolerance && step.x > 104)
                classDotsEnd = std::max(classDotsEnd, step.x + step.width);
        }
        EXPECT_LE(classDotsEnd, 142 + kTolerance);
        EXPECT_GT(classDotsEnd, 142 - 1.7);
    }
}

TEST(BulletinPage, AStudentWithoutTermRecordGetsZerosAndTheComputedAppreciation)
{
    Json bulletin = makeBulletin();
    // The term object is present but empty, so counts and conduct have to be defaulted key by key.
    bulletin["term"] = Json::object();
    bulletin["appreciation"] = "Passable";
    const RecordingCanvas canvas = drawn(bulletin, defaultSettings());
    EXPECT_EQ(canvas.texts("Assiduité : .................Absence    0...............Retard    0").size(), 1u);
    // The computed appreciation takes the very place of a typed one.
    EXPECT_NEAR(canvas.onlyText("Passable").y, 239, kTolerance);
    // Without a conduct, no line may appear at the underline's height.
    for (const auto& step : canvas.ofKind(Kind::Line))
        EXPECT_GT(std::abs(step.y - 210), kTolerance);
}

TEST(BulletinPage, LongTextsStayInsideTheirCellAndTheAppreciationFrame)
{
    Json bulletin = makeBulletin();
    bulletin["rows"][0]["observation"] =
        "Travail régulier et sérieux tout au long du trimestre, avec une participation orale remarquable "
        "et des devoirs toujours rendus à temps ; il faut maintenant approfondir les exercices difficiles.";
    std::string appreciation;
    for (int i = 1; i <= 8; ++i)
        appreciation +=
            "Ligne " + std::to_string(i) + " d’une appréciation générale volontairement longue et détaillée\n";
    bulletin["term"]["general_appreciation"] = appreciation;
    const RecordingCanvas canvas = drawn(bulletin, defaultSettings());

    std::vector<DrawStep> observationLines;
    // The last column starts just past 160 and the first row runs from 90 to 98.5, so this selects
    // the lines of the first observation.
    for (const auto& step : canvas.ofKind(Kind::Text))
        if (step.x > 160 && step.y > 90 && step.y < 98.5)
            observationLines.push_back(step);
    ASSERT_FALSE(observationLines.empty());
    for (const auto& line : observationLines) {
        // y is the baseline; letters such as "g" reach below it, so the descent is added before
        // comparing with the cell's edge.
        EXPECT_LE(line.y + descentMm(line.fontSize), 98.5 + kTolerance) << line.text;
        EXPECT_LT(line.fontSize, 7) << line.text;
    }
    // This text is too long even after shrinking, so what remains is cut and marked with an
    // ellipsis.
    EXPECT_TRUE(observationLines.back().text.ends_with("…")) << observationLines.back().text;

    const auto frame = strokedRectsAt(canvas, 98);
    ASSERT_EQ(frame.size(), 1u);
    std::vector<DrawStep> appreciationLines;
    for (const auto& step : canvas.ofKind(Kind::Text))
        if (std::abs(step.x - 100) < kTolerance && step.y > 235)
            appreciationLines.push_back(step);
    // Eight typed lines, all of them kept, smaller.
    ASSERT_EQ(appreciationLines.size(), 8u);
    EXPECT_EQ(appreciationLines.back().text.rfind("Ligne 8 ", 0), 0u);
    for (const auto& line : appreciationLines) {
        EXPECT_LT(line.fontSize, 8);
        EXPECT_LE(line.y + descentMm(line.fontSize), frame[0].y + frame[0].height + kTolerance) << line.text;
    }
}

TEST(BulletinPage, SummaryValuesFollowTheSettingsAndTheCounts)
{
    Json settings = defaultSettings();
    // A maximum of 0 falls back to 20, which gives the 20 after the average and 18 × 20 = 360
    // after the total.
    settings["grade_max"] = 0;
    const RecordingCanvas canvas = drawn(makeBulletin(), settings, 0, 0);
    EXPECT_EQ(canvas.texts("222,30 / 360").size(), 1u);
    EXPECT_EQ(canvas.texts("12,35 / 20").size(), 1u);
    EXPECT_EQ(canvas.texts("3 / 28").size(), 1u);
    // Best and class averages of 0 leave their value cells empty.
    for (const auto& step : canvas.ofKind(Kind::Text))
        EXPECT_FALSE(std::abs(step.x + step.width / 2 - 56) < 0.01 && step.y > 230 && step.y < 246) << step.text;
}

TEST(BulletinDocument, OnePagePerBulletinWithBestAverageAndClassSizeFallbacks)
{
    Json first = makeBulletin();
    // One bulletin lacks the class size and the other has 0. Both take the length of the list,
    // hence "3 / 2" on the two pages.
    first.erase("classSize");
    Json second = makeBulletin();
    second["average"] = 15.5;
    second["classSize"] = 0;
    const Json bulletins = Json::array({first, second});
    RecordingCanvas canvas(PaperSize::A4);
    // The best average is passed as 0, so it is taken from the list: the larger of 12.35 and 15.5.
    drawBulletinDocument(canvas, bulletins, kSchool, defaultSettings(), 11.25, 0);
    EXPECT_EQ(canvas.pageCount(), 2);
    EXPECT_EQ(canvas.texts("15,50").size(), 2u);  // best of the list, on both pages
    EXPECT_EQ(canvas.texts("3 / 2").size(), 2u);
    EXPECT_EQ(canvas.texts("11,25").size(), 2u);

    // Each page draws the same whatever the page before it left set.
    std::vector<DrawStep> pages[2];
    for (const auto& step : canvas.steps())
        pages[step.page].push_back(step);
    // Drawn alone, the list has one bulletin, so the class size and best average the first run
    // worked out are given outright. Otherwise the fallbacks would differ and so would the texts.
    second["classSize"] = 2;
    RecordingCanvas alone(PaperSize::A4);
    drawBulletinDocument(alone, Json::array({second}), kSchool, defaultSettings(), 11.25, 15.5);
    ASSERT_EQ(pages[1].size(), alone.steps().size());
    for (size_t i = 0; i < pages[1].size(); ++i) {
        SCOPED_TRACE(i);
        expectSameVisibleState(pages[1][i], alone.steps()[i]);
    }

    RecordingCanvas empty(PaperSize::A4);
    drawBulletinDocument(empty, Json::array(), kSchool, defaultSettings(), 0, 0);
    EXPECT_TRUE(empty.steps().empty());
    // The canvas has a page from the start, so an empty list leaves one blank page.
    EXPECT_EQ(empty.pageCount(), 1);
}

TEST(BulletinPage, MissingSchoolAndClassPrintPlaceholders)
{
    Json bulletin = makeBulletin();
    bulletin["class"] = nullptr;
    RecordingCanvas canvas(PaperSize::A4);
    // Both the school and the class are null here, not objects with empty fields, so reading a key
    // from them without a check would fail.
    drawBulletinPage(canvas, bulletin, nullptr, defaultSettings(), 0, 0);
    EXPECT_EQ(canvas.texts("NOM DE L’ECOLE").size(), 1u);
    EXPECT_EQ(canvas.texts("Année Scolaire : 20..... - 20.....").size(), 1u);
    EXPECT_EQ(canvas.texts("CYCLE").size(), 1u);
    EXPECT_TRUE(canvas.ofKind(Kind::Image).empty());
}

}  // namespace

// The logo's square is 25 mm wide, 45 mm from the right edge and 10 mm from
// the top of an A4 page; the logo keeps its proportions, centred in it.
TEST(BulletinPage, ALogoKeepsItsProportionsCentredInItsSquare)
{
    using kerovane::test::imageDataUri;
    const Rgb quadrants[4] = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}, {200, 200, 0}};
    struct Case {
        const char* name;
        std::string logo;
        double width, height;
    };
    // The longer side fills the 25 mm and the other follows: 300 × 100 gives 25 × 8.33, and 50 ×
    // 100 gives 12.5 × 25. Orientation 6 swaps the sides, so the last case must come out 8.33 ×
    // 25.
    const Case cases[] = {
        {"square", imageDataUri("image/png", kerovane::test::makePng(40, 40, {0, 0, 200})), 25, 25},
        {"three times wider", imageDataUri("image/png", kerovane::test::makePng(300, 100, {0, 0, 200})), 25, 25.0 / 3},
        {"twice taller", imageDataUri("image/png", kerovane::test::makePng(50, 100, {0, 0, 200})), 12.5, 25},
        // Stored 300 × 100 but turned a quarter by its EXIF orientation: it shows tall.
        {"turned by the camera",
         imageDataUri("image/jpeg",
                      kerovane::test::withExifOrientation(kerovane::test::makeQuadrantJpeg(300, 100, quadrants), 6)),
         25.0 / 3, 25},
    };
    const double left = 210 - 45, top = 10, side = 25;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json school = kSchool;
        school["logo"] = c.logo;
        RecordingCanvas canvas(PaperSize::A4);
        drawBulletinPage(canvas, makeBulletin(), school, defaultSettings(), 11.5, 16.25);
        const auto images = canvas.ofKind(Kind::Image);
        ASSERT_EQ(images.size(), 1u);
        EXPECT_TRUE(images[0].placed);
        // The page works out the fitted size itself. Stretching to a box that already has the
        // right proportions does not distort the image.
        EXPECT_EQ(images[0].fit, ImageFit::Stretch);
        EXPECT_NEAR(images[0].width, c.width, kTolerance);
        EXPECT_NEAR(images[0].height, c.height, kTolerance);
        // Centred: as much room on either side.
        EXPECT_NEAR(images[0].x - left, left + side - (images[0].x + images[0].width), kTolerance);
        EXPECT_NEAR(images[0].y - top, top + side - (images[0].y + images[0].height), kTolerance);
        // Equal margins alone would also hold for a logo larger than its square, with both margins
        // negative.
        EXPECT_GE(images[0].x, left - kTolerance);
        EXPECT_GE(images[0].y, top - kTolerance);
    }
}

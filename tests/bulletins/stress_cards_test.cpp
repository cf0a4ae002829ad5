// Cards made from what a school really has (long Malagasy names, accented
// subjects with hyphens, a late arrival, a photo and a wide logo, more
// subjects than rows, appreciations that do not repeat themselves), drawn at
// A5, A4 and A3 on the recording canvas: nothing crosses a rule, every
// subject's name and every name is printed whole, and the appreciation is
// whole or cut after a whole word of its own text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bulletins/bulletin_document.h"
#include "bulletins/bulletin_page.h"
#include "common/text.h"
#include "store/settings.h"
#include "support/card_checks.h"
#include "support/image_samples.h"
#include "support/recording_canvas.h"

namespace {

using namespace kerovane::test::card_checks;
using kerovane::Json;
using kerovane::test::DrawStep;
using kerovane::test::RecordingCanvas;
using Kind = DrawStep::Kind;

// Taken from the start by row index, so a card with 12 subjects stops at "Arts plastiques" and
// only the 16-subject card reaches the longest word, at index 12.
const std::vector<std::string> kSubjects = {
    "Éducation civique et morale",
    "Français",
    "Mathématiques",
    "Histoire-Géographie",
    "Sciences de la vie et de la Terre",
    "Physique-chimie",
    "Malagasy",
    "Anglais",
    "Éducation physique et sportive",
    "Philosophie",
    "Technologie",
    "Arts plastiques",
    "Électroencéphalographie-neurophysiologie",
    "Informatique",
    "Espagnol",
    "Musique",
};

// Reused in a cycle, row 6 taking the first again. The empty one leaves a graded row without a
// remark.
const std::vector<std::string> kObservations = {
    "Très bon travail, continuez ainsi",
    "Des lacunes en géométrie",
    "Peut mieux faire",
    "Participation orale insuffisante, leçons à revoir régulièrement",
    "",
    "Excellent",
};

// Sentences that never repeat, so that a dropped line shows.
const std::string kAppreciation =
    "Trimestre encourageant : Andry a retrouvé le goût de l’effort après des débuts difficiles. Ses "
    "résultats en mathématiques progressent nettement, grâce à un travail personnel plus régulier. En "
    "français, l’expression écrite reste hésitante ; la lecture quotidienne l’aiderait beaucoup. "
    "L’attitude en classe est exemplaire et sa participation orale, longtemps timide, devient précieuse "
    "pour ses camarades.";

// Built from kAppreciation and copied into kCards, so the three definitions have to stay in this
// order: globals of one file are initialised from top to bottom.
const std::string kLongAppreciation =
    kAppreciation +
    " Au prochain trimestre, il lui faudra consolider les acquis en physique-chimie, où les exercices de "
    "synthèse restent fragiles, et soigner la présentation de ses copies. Le conseil de classe salue "
    "néanmoins l’investissement constant dans les activités du club de lecture, ainsi que l’aide apportée "
    "aux plus jeunes lors de la semaine de l’environnement. Nous comptons sur lui pour garder ce cap "
    "jusqu’à l’examen, sans relâcher ses efforts en anglais ni en sciences de la vie et de la Terre, "
    "matières dans lesquelles une révision hebdomadaire serait profitable. Bonne continuation à Andry, "
    "dont la persévérance force le respect de toute l’équipe pédagogique.";

// One pupil's card as the test varies it; bulletinOf fills in the rest with fixed values.
struct StressCard {
    const char* name;
    std::string lastName;
    std::string firstNames;
    std::string className;
    // At most kSubjects.size(), 16, as bulletinOf indexes the list without a check.
    size_t subjects;
    bool graded;
    bool photo;
    std::string appreciation;
    // False when the text can't fit its frame: the test then expects a cut ending in "…" instead
    // of the full text.
    bool appreciationWhole;
};

const StressCard kCards[] = {
    {"Malagasy names and accented subjects", "RAKOTONDRAZAFY ANDRIANAMBININTSOA RANDRIAMAHEFA",
     "Fanomezantsoa Herilalaina Mamitiana Tsiorintsoa", "Terminale scientifique option mathématiques", 12, true, false,
     kAppreciation, true},
    {"a late arrival without grades", "RAZAFINDRAKOTO", "Ny Aina Élisée", "6e B", 9, false, false, "", true},
    {"a photo, a wide logo and hyphenated names", "ANDRIANARIVELO-RAKOTOMALALA", "Jean-Baptiste Hasina",
     "Seconde générale et technologique", 10, true, true, kAppreciation, true},
    {"more subjects than rows", "RANDRIANASOLO", "Tahina Mickaël", "1re L", 16, true, true, kAppreciation, true},
    {"an appreciation too long for its frame", "RABEARIVELO", "Andry Nirina", "Terminale D", 12, true, false,
     kLongAppreciation, false},
};

// Builds the JSON that drawBulletinPage reads. What a card lacks (grades, photo, appreciation) is
// left out as a key instead of being set to null or an empty string.
Json bulletinOf(const StressCard& card)
{
    Json rows = Json::array();
    for (size_t i = 0; i < card.subjects; ++i) {
        // Spreads the grades between 6 and 18 without chance: rows 0 to 3 get 6, 13, 7 and 14. As
        // 7 and 13 share no factor, 13 rows pass before a grade returns.
        const double grade = 6 + static_cast<double>((i * 7) % 13);
        Json row = {{"subject_id", i + 1}, {"subject", kSubjects[i]}, {"coefficient", 1 + i % 3}};
        if (card.graded) {
            row["grade"] = grade;
            // The factor repeats the row's coefficient and has to change with it: row 1 has grade
            // 13 and coefficient 2, hence 26.
            row["weighted"] = grade * static_cast<double>(1 + i % 3);
            row["observation"] = kObservations[i % kObservations.size()];
            row["subjectRank"] = 1 + i % 30;
        }
        rows.push_back(row);
    }
    Json student = {{"last_name", card.lastName}, {"first_name", card.firstNames}, {"matricule", "2025-0137"}};
    if (card.photo)
        student["photo"] = kerovane::test::imageDataUri("image/jpeg", kerovane::test::makeJpeg(60, 80, {120, 90, 60}));
    Json bulletin = {{"student", student},
                     {"period", "Trimestre 2"},
                     {"class", {{"name", card.className}, {"school_year", "2025-2026"}, {"cycle", "Lycée"}}},
                     {"rows", rows},
                     {"term", {{"conduct", "Bonne"}, {"absences", 4}, {"delays", 2}}},
                     {"totalCoef", 20},
                     {"classSize", 41}};
    if (!card.appreciation.empty())
        bulletin["term"]["general_appreciation"] = card.appreciation;
    // Fixed figures, not sums of the rows. They agree among themselves only: 231.75 / 20 =
    // 11.5875, printed as 11.59.
    if (card.graded) {
        bulletin["totalWeighted"] = 231.75;
        bulletin["average"] = 11.59;
        bulletin["rank"] = 17;
        bulletin["decision"] = "Admis(e)";
    } else {
        // Rank 0 together with absent totals and average is how a pupil without grades is given.
        bulletin["rank"] = 0;
        bulletin["decision"] = "Non classé";
    }
    return bulletin;
}

// Lines read back as one text: a line ending with "-" runs on into the next.
std::string readBack(const std::vector<DrawStep>& lines)
{
    std::string out;
    for (const DrawStep& line : lines) {
        // "Saint-" followed by "Joseph" reads "Saint-Joseph" again. A hyphen added to split a word
        // stays in the result, which is why subject names are compared without hyphens.
        if (!out.empty() && !out.ends_with("-"))
            out += ' ';
        out += line.text;
    }
    return out;
}

// Hyphens added or not, the same letters and blanks.
std::string withoutHyphens(std::string text)
{
    // Takes out a name's own hyphens along with the added ones, so both sides of a comparison have
    // to pass through here.
    std::erase(text, '-');
    return text;
}

// Draws each of the five cards at the three paper sizes, then finds the printed text again by its
// position on the canvas. Moving a field or frame of the page means moving the coordinates here.
TEST(StressCards, NothingCrossesARuleAndEveryNameAndSubjectIsWhole)
{
    Json school = {{"name", "Lycée privé d’enseignement général Saint-Joseph d’Antsirabe"},
                   {"motto", "Travail – Discipline – Réussite"},
                   {"logo", kerovane::test::imageDataUri("image/png", kerovane::test::makePng(90, 30, {0, 60, 160}))}};
    for (const char* paper : {"A5", "A4", "A3"}) {
        for (const StressCard& card : kCards) {
            SCOPED_TRACE(std::string(paper) + ", " + card.name);
            Json settings = kerovane::store::defaultSettings();
            settings["paper_size"] = paper;
            settings["show_student_photo"] = true;
            // The canvas takes its size from the settings, so the paper has to be set before this
            // line.
            RecordingCanvas canvas(kerovane::bulletins::bulletinPaperSize(settings));
            kerovane::bulletins::drawBulletinPage(canvas, bulletinOf(card), school, settings, 11.42, 16.8);
            expectNothingOverprints(canvas);
            // Coordinates are written for a page 210 wide and scaled by u. A width of 297 gives u
            // = 1.414, which puts 10 * u at 14.14.
            const double u = canvas.pageWidth() / 210;

            // Whole, and at the fields' own size: two lines are room enough.
            const std::vector<DrawStep> names[] = {
                valueLines(canvas, 10 * u, 100 * u, 40 * u, 52 * u),
                valueLines(canvas, 10 * u, 100 * u, 53 * u, 68 * u),
                valueLines(canvas, 104 * u, canvas.pageWidth() - 40 * u, 40 * u, 52 * u),
            };
            // Names must come back exactly as given, in their own case and without any added
            // hyphen; the subjects further down are allowed both changes.
            EXPECT_EQ(joined(names[0]), card.lastName);
            EXPECT_EQ(joined(names[1]), card.firstNames);
            EXPECT_EQ(joined(names[2]), card.className);
            for (const auto& lines : names)
                for (const DrawStep& line : lines)
                    EXPECT_NEAR(line.fontSize, 9 * u, kCardSlack) << describe(line);

            // Each subject's cell, in the first column, holds its whole name.
            std::vector<DrawStep> cells;
            // Other frames may start at the same left edge, so only rectangles below 89 * u count
            // as table cells.
            for (const DrawStep& rect : strokedRectsAt(canvas, 8 * u))
                if (rect.y > 89 * u)
                    cells.push_back(rect);
            // At least as many, since the table may hold blank rows after the last subject. The
            // assertion also protects cells[i] below, where cell i is taken to be subject i, so
            // the rows have to be drawn in order.
            ASSERT_GE(cells.size(), card.subjects);
            for (size_t i = 0; i < card.subjects; ++i) {
                const DrawStep& cell = cells[i];
                const auto lines = valueLines(canvas, cell.x, cell.x + cell.width, cell.y, cell.y + cell.height);
                // Subjects are printed in capitals, so the expected name is converted with the
                // accent-aware upperCase before comparing.
                EXPECT_EQ(withoutHyphens(readBack(lines)), withoutHyphens(kerovane::upperCase(kSubjects[i])));
            }

            const auto frames = strokedRectsAt(canvas, 98 * u);
            // Exactly one rectangle may start at this edge; a second would leave it open which one
            // frames the appreciation.
            ASSERT_EQ(frames.size(), 1u);
            const DrawStep& frame = frames[0];
            const auto appreciation = valueLines(canvas, 99 * u, 101 * u, frame.y, frame.y + frame.height + kCardSlack);
            const std::string printed = readBack(appreciation);
            if (card.appreciationWhole) {
                // Hyphens are not stripped here: the appreciation may break at blanks or at its
                // own hyphens, as in "physique-chimie", but not inside a word.
                EXPECT_EQ(printed, card.appreciation.empty() ? "" : card.appreciation);
            } else {
                ASSERT_TRUE(printed.ends_with("…")) << printed;
                // The ellipsis takes three bytes in UTF-8, so its length is measured; removing one
                // byte would leave a broken character.
                const std::string kept = printed.substr(0, printed.size() - std::string("…").size());
                // The blank after the kept text proves the cut fell at a word's end: "Trimestre
                // encour" fails, because the original goes on with "ageant".
                EXPECT_TRUE(card.appreciation.starts_with(kept + " ")) << "cut after a whole word: " << kept;
                // Without this a card that printed one word and an ellipsis would pass. Both
                // lengths are in bytes.
                EXPECT_GT(kept.size(), card.appreciation.size() / 2) << "the frame's room is used";
            }
        }
    }
}

}  // namespace

/*
 * Enters pupils through the request router in a shuffled order and checks the order in which they
 * come back. The first test reads the same class through the bulletins request, the window state
 * and the exported class list, turns what it gets into plain "last name first name" texts and
 * compares them with one shared expected list. The second gives three pupils the same name, so
 * that the matricule alone decides.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/class_sheets.h"
#include "actions/window_state.h"
#include "support/router_fixture.h"

using kerovane::Json;
namespace actions = kerovane::actions;

namespace {

// Every list of pupils is in the order of the secretary's spreadsheet (French
// alphabetical order), not in the bytes' order, which puts BÉDARD after
// BOURGEOIS and ÉMOND after ZÉPHIR: a paste or a reading by position would
// otherwise pair values with the wrong pupil.
class PupilOrderTest : public kerovane::test::RouterTest {
protected:
    // In French order; entered shuffled.
    const std::vector<std::string> m_expected = {"BÉDARD Luc",  "BOURGEOIS Anne", "de LA TOUR Marie", "ÉMOND Paul",
                                                 "N'DIAYE Awa", "RAKOTO Hery",    "RAKOTO Ìando",     "ZÉPHIR Tiana"};

    // Enrols the eight pupils of m_expected in a new class and returns its id; without class_id
    // they would be stored but missing from the lists read by class.
    long long addClass()
    {
        const long long classId = call("POST", "/classes", {{"name", "6e A"}})["id"];
        // RAKOTO Ìando goes in before RAKOTO Hery: an order on the last name alone, with ties left
        // as entered, would fail.
        const char* shuffled[][2] = {{"ZÉPHIR", "Tiana"},   {"RAKOTO", "Ìando"}, {"ÉMOND", "Paul"},
                                     {"BOURGEOIS", "Anne"}, {"N'DIAYE", "Awa"},  {"de LA TOUR", "Marie"},
                                     {"RAKOTO", "Hery"},    {"BÉDARD", "Luc"}};
        for (const auto& name : shuffled)
            call("POST", "/students", {{"last_name", name[0]}, {"first_name", name[1]}, {"class_id", classId}});
        return classId;
    }
};

std::string nameOf(const Json& row)
{
    return row["last_name"].get<std::string>() + " " + row["first_name"].get<std::string>();
}

TEST_F(PupilOrderTest, EveryListOfPupilsIsInFrenchOrder)
{
    const long long classId = addClass();

    const Json set = call("GET", "/bulletins?classId=" + std::to_string(classId));
    std::vector<std::string> cards;
    for (const Json& card : set["bulletins"])
        cards.push_back(nameOf(card["student"]));
    EXPECT_EQ(cards, m_expected) << "the cards, hence the class PDF and the ZIP";

    const actions::WindowState state = actions::loadWindowState(session().openDatabase());
    std::vector<std::string> window, windowEnrolled;
    for (const auto& student : state.students)
        window.push_back(student.last_name + " " + student.first_name);
    for (const auto& enrollment : state.enrollments)
        windowEnrolled.push_back(enrollment.last_name + " " + enrollment.first_name);
    EXPECT_EQ(window, m_expected) << "the grids and the pupils page";
    EXPECT_EQ(windowEnrolled, m_expected);

    const auto sheet = actions::classListSheet(session().openDatabase(), classId);
    std::vector<std::string> listed;
    // Row 0 holds no pupil; from row 1 on, column 1 is the last name and column 2 the first name.
    for (size_t row = 1; row < sheet.rows.size(); ++row)
        listed.push_back(sheet.rows[row][1].text + " " + sheet.rows[row][2].text);
    EXPECT_EQ(listed, m_expected) << "the exported class list";
}

TEST_F(PupilOrderTest, PupilsOfTheSameNameFollowTheirMatricules)
{
    const long long classId = call("POST", "/classes", {{"name", "6e B"}})["id"];
    for (const char* matricule : {"B-7", "A-9", "B-12"})
        call("POST", "/students",
             {{"last_name", "RAKOTO"}, {"first_name", "Hery"}, {"matricule", matricule}, {"class_id", classId}});
    const Json set = call("GET", "/bulletins?classId=" + std::to_string(classId));
    std::vector<std::string> matricules;
    for (const Json& card : set["bulletins"])
        matricules.push_back(card["student"]["matricule"]);
    // Matricules compare as text: B-12 comes before B-7 because '1' sorts before '7', where an
    // order by number would put B-7 first.
    EXPECT_EQ(matricules, (std::vector<std::string>{"A-9", "B-12", "B-7"}));
}

}  // namespace

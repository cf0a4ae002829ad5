/*
 * Checks the computed bulletins: averages, ranks, decisions, appreciations, observations and term
 * records, and the order of pupils, subjects and JSON members. The fixture's tests store rows in a
 * test database through its insert helpers and read the result of computeBulletins, which takes
 * the class by its id. The last test hands a ClassData built in memory to computeBulletinSet
 * instead. Since rows are written by SQL, a test can enter grades and coefficients that are text,
 * empty or null. Expected numbers are often compared as JSON text, which tells 10 from 10.0.
 */
#include "bulletins/compute.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/periods.h"
#include "store/settings.h"
#include "support/failure_message.h"
#include "support/store_fixture.h"

using kerovane::Json;
using kerovane::test::messageOf;

namespace {

// Default year of both the class and the enrolment; a pupil is listed only when the two agree.
constexpr const char* kYear = "2025-2026";

class ComputeBulletinsTest : public kerovane::test::StoreTest {
protected:
    std::int64_t insert(const std::string& sql, const Json& values) { return db().execute(sql, values).lastInsertId; }
    std::int64_t addClass(const std::string& name = "6e A", const std::string& year = kYear)
    {
        return insert("INSERT INTO classes (name, school_year) VALUES (?, ?)", Json::array({name, year}));
    }
    // Enrolled in `classId` under `year` (the class's own year by default).
    std::int64_t addStudent(std::int64_t classId, const std::string& lastName, const std::string& firstName = "Ny",
                            const std::string& year = kYear)
    {
        // A pupil takes two rows: the enrolment, not the student row, ties the pupil to a class
        // and a year.
        const auto id =
            insert("INSERT INTO students (first_name, last_name) VALUES (?, ?)", Json::array({firstName, lastName}));
        insert("INSERT INTO enrollments (student_id, class_id, school_year) VALUES (?, ?, ?)",
               Json::array({id, classId, year}));
        return id;
    }
    std::int64_t addSubject(std::int64_t classId, const std::string& name, const Json& coefficient, int sortOrder)
    {
        return insert("INSERT INTO subjects (class_id, name, coefficient, sort_order) VALUES (?, ?, ?, ?)",
                      Json::array({classId, name, coefficient, sortOrder}));
    }
    // Rows are stored in the order of the calls, which the observation test relies on. The grade
    // is Json so that "abc", an empty text or null can be passed as well as a number.
    void addGrade(std::int64_t classId, std::int64_t student, std::int64_t subject, const std::string& period,
                  const Json& grade, const std::string& observation = "")
    {
        insert("INSERT INTO grades (student_id, class_id, subject_id, period, grade, observation) "
               "VALUES (?, ?, ?, ?, ?, ?)",
               Json::array({student, classId, subject, period, grade, observation}));
    }
    void addTermRecord(std::int64_t classId, std::int64_t student, const std::string& period,
                       const std::string& conduct)
    {
        insert("INSERT INTO term_records (student_id, class_id, period, conduct) VALUES (?, ?, ?, ?)",
               Json::array({student, classId, period, conduct}));
    }
    // classId is Json because the id may come as a number, a text or null, and the tests pass each
    // of them.
    Json compute(const Json& classId, const Json& period = "Trimestre 1")
    {
        return kerovane::bulletins::computeBulletins(db(), classId, period);
    }
};

// Gives the names in stored order, so comparing them checks the order of the members; sorted names
// would hide a change of it.
std::vector<std::string> keys(const Json& object)
{
    std::vector<std::string> names;
    for (const auto& item : object.items())
        names.push_back(item.key());
    return names;
}

// The numbers of the worked examples, each a class of its own. Expected
// numbers are written as their JSON text, so 10 must come out as 10, not 10.0.
struct GradeEntry {
    // student and subject are positions in the case's lists, from 0, not database ids; the test
    // turns them into ids once the rows exist.
    int student;
    int subject;
    const char* period;
    Json grade;
};
// averages, ranks, firstSubjectRanks, decisions and appreciations hold one entry per pupil, in
// pupil order; coefficients holds one per subject. firstSubjectRanks is Json as a pupil without a
// grade in the first subject has an empty text there instead of a number.
struct NumbersCase {
    const char* name;
    const char* period;
    std::vector<Json> coefficients;
    int students;
    std::vector<GradeEntry> grades;
    std::vector<std::string> averages;
    std::vector<int> ranks;
    std::vector<Json> firstSubjectRanks;
    std::vector<std::string> decisions;
    std::vector<std::string> appreciations;
    std::string classAverage;
    std::string bestAverage;
};

const std::string kAdmis = "Admis(e)";
const std::string kRefused = "Insuffisant / À suivre";

TEST_F(ComputeBulletinsTest, WorkedExamplesGiveTheirAveragesRanksAndDecisions)
{
    // In the first case the class average is (15 + 14 + 14 + 12) / 4 = 13.75: the fifth pupil,
    // with no grade, is left out. The mean 9.9975 is (10×3 + 9.99) / 4, printed as 10 but refused,
    // as the decision compares before rounding. The halves are (13 + 12.5×3) / 4 = 12.625 and
    // (12.5 + 12×3) / 4 = 12.125, printed 12.63 and 12.13.
    const NumbersCase cases[] = {
        {"equal subject means share a rank, the next takes its position; no grade: not classified",
         "Trimestre 1",
         {1},
         5,
         {{0, 0, "Trimestre 1", 15}, {1, 0, "Trimestre 1", 14}, {2, 0, "Trimestre 1", 14}, {3, 0, "Trimestre 1", 12}},
         {"15", "14", "14", "12", "0"},
         {1, 2, 2, 4, 0},
         {1, 2, 2, 4, ""},
         {kAdmis, kAdmis, kAdmis, kAdmis, "Non classé"},
         {"Bien", "Bien", "Bien", "Assez bien", ""},
         "13.75",
         "15"},
        {"means equal once rounded share the class rank but not the subject rank",
         "Trimestre 1",
         {1},
         2,
         {{0, 0, "Trimestre 1", 12.341}, {1, 0, "Trimestre 1", 12.344}},
         {"12.34", "12.34"},
         {1, 1},
         {2, 1},
         {kAdmis, kAdmis},
         {"Assez bien", "Assez bien"},
         "12.34",
         "12.34"},
        {"decision and appreciation compare the unrounded mean 9.9975",
         "Trimestre 1",
         {3, 1},
         1,
         {{0, 0, "Trimestre 1", 10}, {0, 1, "Trimestre 1", 9.99}},
         {"10"},
         {1},
         {1},
         {kRefused},
         {"Insuffisant"},
         "10",
         "10"},
        {"exact halves go away from zero (12.625, 12.125)",
         "Trimestre 1",
         {1, 3},
         2,
         {{0, 0, "Trimestre 1", 13},
          {0, 1, "Trimestre 1", 12.5},
          {1, 0, "Trimestre 1", 12.5},
          {1, 1, "Trimestre 1", 12}},
         {"12.63", "12.13"},
         {1, 2},
         {1, 2},
         {kAdmis, kAdmis},
         {"Assez bien", "Assez bien"},
         "12.38",
         "12.63"},
        {"a term reads only its own grades",
         "Trimestre 2",
         {1},
         1,
         {{0, 0, "Trimestre 1", 20}, {0, 0, "Trimestre 2", 8}, {0, 0, "Trimestre 3", 20}},
         {"8"},
         {1},
         {1},
         {kRefused},
         {"Insuffisant"},
         "8",
         "8"},
        {"annual subject mean leaves a missing term out",
         "Annuel",
         {1},
         1,
         {{0, 0, "Trimestre 1", 12}, {0, 0, "Trimestre 3", 15}, {0, 0, "Annuel", 0}},
         {"13.5"},
         {1},
         {1},
         {kAdmis},
         {"Assez bien"},
         "13.5",
         "13.5"},
        {"annual average weighs the annual subject means, not the term averages",
         "Annuel",
         {2, 1},
         1,
         {{0, 0, "Trimestre 1", 10}, {0, 1, "Trimestre 2", 20}, {0, 1, "Trimestre 3", 20}},
         {"13.33"},
         {1},
         {1},
         {kAdmis},
         {"Assez bien"},
         "13.33",
         "13.33"},
        {"null, empty and unreadable grades add nothing",
         "Trimestre 1",
         {1, 1},
         3,
         {{0, 0, "Trimestre 1", "abc"},
          {0, 1, "Trimestre 1", 14},
          {1, 0, "Trimestre 1", ""},
          {1, 1, "Trimestre 1", 11},
          {2, 0, "Trimestre 1", nullptr},
          {2, 1, "Trimestre 1", 16}},
         {"14", "11", "16"},
         {2, 3, 1},
         {"", "", ""},
         {kAdmis, kAdmis, kAdmis},
         {"Bien", "Passable", "Très bien"},
         "13.67",
         "16"},
        {"a coefficient that is not a number counts as 1",
         "Trimestre 1",
         {"x", 3},
         1,
         {{0, 0, "Trimestre 1", 10}, {0, 1, "Trimestre 1", 14}},
         {"13"},
         {1},
         {1},
         {kAdmis},
         {"Assez bien"},
         "13",
         "13"},
    };
    // In the first annual case the mean is (12 + 15) / 2 = 13.5; the 0 stored under Annuel is not
    // counted. The weighted one gives (10×2 + 20) / 3 = 13.33, whereas averaging the term averages
    // 10, 20 and 20 would give 16.67. With the coefficient "x" taken as 1, the last case is (10 +
    // 14×3) / 4 = 13.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a class of its own, so all of them can share one database without mixing
        // grades.
        const auto classId = addClass(c.name);
        // Bulletins come back sorted by name, so the index in the name keeps bulletin i on
        // students[i]; with more than ten pupils, "Eleve 10" could sort before "Eleve 2".
        std::vector<std::int64_t> students;
        for (int i = 0; i < c.students; ++i)
            students.push_back(addStudent(classId, "Eleve " + std::to_string(i)));
        // The sort order is the index, which makes rows[0] the case's first subject.
        std::vector<std::int64_t> subjects;
        for (size_t j = 0; j < c.coefficients.size(); ++j)
            subjects.push_back(addSubject(classId, "Matiere " + std::to_string(j), c.coefficients[j], int(j)));
        for (const auto& g : c.grades)
            addGrade(classId, students[g.student], subjects[g.subject], g.period, g.grade);

        const Json set = compute(classId, c.period);
        ASSERT_EQ(set["bulletins"].size(), students.size());
        for (size_t i = 0; i < students.size(); ++i) {
            SCOPED_TRACE("pupil " + std::to_string(i));
            const Json& bulletin = set["bulletins"][i];
            EXPECT_EQ(bulletin["student"]["id"], students[i]);
            EXPECT_EQ(bulletin["average"].dump(), c.averages[i]);
            // 12.341 and 12.344 both print 12.34: those pupils share rank 1 in the class, but the
            // subject rank compares the unrounded means and gives 2 and 1.
            EXPECT_EQ(bulletin["rank"], c.ranks[i]);
            EXPECT_EQ(bulletin["rows"][0]["subjectRank"], c.firstSubjectRanks[i]);
            EXPECT_EQ(bulletin["decision"], c.decisions[i]);
            EXPECT_EQ(bulletin["appreciation"], c.appreciations[i]);
        }
        EXPECT_EQ(set["classAverage"].dump(), c.classAverage);
        EXPECT_EQ(set["bestAverage"].dump(), c.bestAverage);
    }
}

TEST_F(ComputeBulletinsTest, ResultKeepsMemberOrderAndWholeNumbersWithoutDecimals)
{
    const auto classId = addClass();
    const auto student = addStudent(classId, "Rabe");
    const auto maths = addSubject(classId, "Maths", 2, 1);
    const auto history = addSubject(classId, "Histoire", 1.5, 2);
    // Dessin gets no grade, so its coefficient stays out of the totals: 2 + 1.5 = 3.5, and 12.5×2
    // + 11×1.5 = 41.5.
    addSubject(classId, "Dessin", 1, 3);
    addGrade(classId, student, maths, "Trimestre 1", 12.5, "Bien");
    addGrade(classId, student, history, "Trimestre 1", 11);

    const Json set = compute(std::to_string(classId));
    EXPECT_EQ(keys(set), (std::vector<std::string>{"school", "settings", "class", "period", "classAverage",
                                                   "bestAverage", "bulletins"}));
    EXPECT_EQ(set["school"]["id"], 1);
    EXPECT_EQ(set["class"]["id"], classId);
    EXPECT_EQ(set["period"], "Trimestre 1");
    const Json& bulletin = set["bulletins"][0];
    EXPECT_EQ(keys(bulletin),
              (std::vector<std::string>{"student", "period", "class", "rows", "term", "totalCoef", "totalWeighted",
                                        "average", "decision", "appreciation", "rank"}));
    EXPECT_EQ(bulletin["class"], set["class"]);
    EXPECT_EQ(bulletin["period"], "Trimestre 1");
    EXPECT_EQ(bulletin["term"], Json::object());
    EXPECT_EQ(bulletin["totalCoef"].dump(), "3.5");
    EXPECT_EQ(bulletin["totalWeighted"].dump(), "41.5");
    // The text is compared whole, which pins both the member order and 25 printed without
    // decimals.
    EXPECT_EQ(
        bulletin["rows"][0].dump(),
        R"({"subject_id":)" + std::to_string(maths) +
            R"(,"subject":"Maths","coefficient":2,"grade":12.5,"weighted":25,"observation":"Bien","subjectRank":1})");
    EXPECT_EQ(
        bulletin["rows"][1].dump(),
        R"({"subject_id":)" + std::to_string(history) +
            R"(,"subject":"Histoire","coefficient":1.5,"grade":11,"weighted":16.5,"observation":"","subjectRank":1})");
    const Json& ungraded = bulletin["rows"][2];
    EXPECT_EQ(ungraded["subject"], "Dessin");
    EXPECT_TRUE(ungraded["grade"].is_null());
    EXPECT_TRUE(ungraded["weighted"].is_null());
    EXPECT_EQ(ungraded["subjectRank"], "");
}

TEST_F(ComputeBulletinsTest, ObservationIsTheEarliestStoredNonEmptyOneEvenWithoutGrade)
{
    const auto classId = addClass();
    const auto student = addStudent(classId, "Rabe");
    const auto maths = addSubject(classId, "Maths", 1, 1);
    const auto french = addSubject(classId, "Français", 1, 2);
    const auto music = addSubject(classId, "Musique", 1, 3);
    addGrade(classId, student, maths, "Trimestre 1", 12, "");
    // Term 3 is stored before term 2 on purpose: the order of storage decides, not that of the
    // terms. The empty observation stored first is passed over.
    addGrade(classId, student, maths, "Trimestre 3", 13, "stockée d’abord");
    addGrade(classId, student, maths, "Trimestre 2", 14, "stockée ensuite");
    addGrade(classId, student, french, "Trimestre 1", "", "Absent");
    addGrade(classId, student, music, "Trimestre 1", 15, "  ");
    addGrade(classId, student, music, "Trimestre 2", 15, "Bien");

    // compute returns a temporary, so the bulletin is copied out of it; a reference into it would
    // dangle.
    const Json annual = compute(classId, "Annuel")["bulletins"][0];
    EXPECT_EQ(annual["rows"][0]["observation"], "stockée d’abord");
    EXPECT_EQ(annual["rows"][1]["observation"], "Absent");
    EXPECT_TRUE(annual["rows"][1]["grade"].is_null());
    EXPECT_EQ(annual["rows"][1]["subjectRank"], "");
    // Two blanks count as an observation; nothing is trimmed before the choice.
    EXPECT_EQ(annual["rows"][2]["observation"], "  ");
    // Maths and Musique count, Français has no grade: 2 of the 3 coefficients.
    EXPECT_EQ(annual["totalCoef"], 2);

    const Json second = compute(classId, "Trimestre 2")["bulletins"][0];
    EXPECT_EQ(second["rows"][0]["observation"], "stockée ensuite");
    EXPECT_EQ(second["rows"][1]["observation"], "");
}

TEST_F(ComputeBulletinsTest, TermRecordIsTheOneStoredUnderTheExactPeriod)
{
    const auto classId = addClass();
    const auto student = addStudent(classId, "Rabe");
    const auto other = addStudent(classId, "Soa");
    for (const char* term : {"Trimestre 1", "Trimestre 2", "Trimestre 3"})
        addTermRecord(classId, student, term, std::string("Conduite ") + term);

    // Without an "Annuel" record, the year's counts are the terms' sum.
    EXPECT_EQ(compute(classId, "Annuel")["bulletins"][0]["term"], (Json{{"absences", 0}, {"delays", 0}}));
    EXPECT_EQ(compute(classId, "Trimestre 2")["bulletins"][0]["term"]["conduct"], "Conduite Trimestre 2");

    addTermRecord(classId, student, "Annuel", "Très bonne");
    const Json annual = compute(classId, "Annuel");
    EXPECT_EQ(annual["bulletins"][0]["term"]["conduct"], "Très bonne");
    EXPECT_EQ(annual["bulletins"][0]["term"]["student_id"], student);
    // Soa has no record in any term, which gives an empty object and not counts of 0.
    EXPECT_EQ(annual["bulletins"][1]["student"]["id"], other);
    EXPECT_EQ(annual["bulletins"][1]["term"], Json::object());
}

TEST_F(ComputeBulletinsTest, StudentsComeInFrenchOrderAndOnlyUnderTheClassYear)
{
    // A past year's class: its own year counts, not the active one.
    const auto classId = addClass("5e B", "2019-2020");
    // The pupils are stored out of order. Élan sorts among the E's and adam among the A's in spite
    // of accent and case, and the first name decides between the two Zolas.
    addStudent(classId, "Élan", "Aina", "2019-2020");
    addStudent(classId, "Zola", "Bako", "2019-2020");
    addStudent(classId, "adam", "Hery", "2019-2020");
    addStudent(classId, "Zola", "Aina", "2019-2020");
    // Right class, wrong year: enrolled under another year than the class's own, this pupil must
    // not appear. The next one has the right year and another class.
    addStudent(classId, "Ailleurs", "Tiana", kYear);
    const auto elsewhere = addClass("5e C", "2019-2020");
    addStudent(elsewhere, "Autre", "Classe", "2019-2020");

    const Json set = compute(classId);
    std::vector<std::string> names;
    for (const Json& bulletin : set["bulletins"])
        names.push_back(bulletin["student"]["last_name"].get<std::string>() + " " +
                        bulletin["student"]["first_name"].get<std::string>());
    EXPECT_EQ(names, (std::vector<std::string>{"adam Hery", "Élan Aina", "Zola Aina", "Zola Bako"}));
}

TEST_F(ComputeBulletinsTest, SubjectsComeInSortOrderThenByteOrderOfName)
{
    const auto classId = addClass();
    addStudent(classId, "Rabe");
    addSubject(classId, "Physique", 2, 2);
    addSubject(classId, "Éducation", 1, 1);
    addSubject(classId, "Anglais", 1, 1);
    // A NULL sort order comes before the numbers. Between equal sort orders bytes decide: É starts
    // with byte 0xC3 in UTF-8, above the ASCII letters, so Éducation follows Anglais, and would
    // follow a name in Z as well.
    insert("INSERT INTO subjects (class_id, name, sort_order) VALUES (?, 'Zoologie', NULL)", Json::array({classId}));

    const Json set = compute(classId);
    std::vector<std::string> names;
    for (const Json& row : set["bulletins"][0]["rows"])
        names.push_back(row["subject"]);
    EXPECT_EQ(names, (std::vector<std::string>{"Zoologie", "Anglais", "Éducation", "Physique"}));
}

TEST_F(ComputeBulletinsTest, ClassWithoutSubjectsLeavesEveryPupilUnclassified)
{
    const auto classId = addClass();
    addStudent(classId, "Rabe");
    addStudent(classId, "Soa");

    const Json set = compute(classId);
    ASSERT_EQ(set["bulletins"].size(), 2u);
    // With a total coefficient of 0 there is nothing to divide by: the average is given as 0, with
    // rank 0 standing for no rank.
    for (const Json& bulletin : set["bulletins"]) {
        EXPECT_EQ(bulletin["rows"], Json::array());
        EXPECT_EQ(bulletin["totalCoef"].dump(), "0");
        EXPECT_EQ(bulletin["average"].dump(), "0");
        EXPECT_EQ(bulletin["decision"], "Non classé");
        EXPECT_EQ(bulletin["appreciation"], "");
        EXPECT_EQ(bulletin["rank"], 0);
    }
    EXPECT_EQ(set["classAverage"].dump(), "0");
    EXPECT_EQ(set["bestAverage"].dump(), "0");
}

// A late arrival or a pupil always absent has no grade: he is printed
// "Non classé", and the others' ranks, class average and best average are
// those of a class he is not in.
TEST_F(ComputeBulletinsTest, APupilWithoutAnyGradeLeavesTheOthersAsIfHeWereNotEnrolled)
{
    const auto classId = addClass();
    const auto maths = addSubject(classId, "Maths", 2, 1);
    const auto french = addSubject(classId, "Français", 1, 2);
    // Rabe and Zo have (14×2 + 9) / 3 = 12.33, Soa (11.5×2 + 17) / 3 = 13.33, and Vola 8 from
    // Maths alone. Soa is first, Rabe and Zo share rank 2, Vola is fourth.
    const struct {
        const char* name;
        Json maths;
        Json french;
    } pupils[] = {{"Rabe", 14, 9}, {"Soa", 11.5, 17}, {"Vola", 8, nullptr}, {"Zo", 14, 9}};
    for (const auto& pupil : pupils) {
        const auto id = addStudent(classId, pupil.name);
        addGrade(classId, id, maths, "Trimestre 1", pupil.maths);
        if (!pupil.french.is_null())
            addGrade(classId, id, french, "Trimestre 1", pupil.french);
    }
    // The same class is computed before and after the enrolment, so the late pupil is the one
    // difference between the two sets.
    const Json without = compute(classId);
    // Enrolled, with an empty grade and an observation but no grade at all.
    const auto late = addStudent(classId, "Andry");
    addGrade(classId, late, maths, "Trimestre 1", "", "Arrivé en novembre");
    const Json with = compute(classId);

    ASSERT_EQ(with["bulletins"].size(), 5u);
    // Andry sorts before Rabe and takes index 0, which moves the others down by one; hence i + 1
    // against i in the loop.
    const Json& unclassified = with["bulletins"][0];
    EXPECT_EQ(unclassified["student"]["id"], late);
    EXPECT_EQ(unclassified["rank"], 0);
    EXPECT_EQ(unclassified["decision"], "Non classé");
    EXPECT_EQ(with["classAverage"], without["classAverage"]);
    EXPECT_EQ(with["bestAverage"], without["bestAverage"]);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(with["bulletins"][i + 1]["rank"], without["bulletins"][i]["rank"]);
        EXPECT_EQ(with["bulletins"][i + 1]["average"], without["bulletins"][i]["average"]);
    }
    EXPECT_EQ(without["bulletins"][0]["rank"], 2);  // Rabe and Zo share the second rank
    EXPECT_EQ(without["bulletins"][3]["rank"], 2);
}

TEST_F(ComputeBulletinsTest, AnnualCountsAreTheTermsSumWithoutAnAnnualRecord)
{
    const auto classId = addClass();
    const auto summed = addStudent(classId, "Rabe");
    const auto recorded = addStudent(classId, "Soa");
    const int absences[] = {3, 0, 5};
    // Both pupils get the same rows, 3 + 0 + 5 = 8 absences and 0 + 1 + 2 = 3 delays, so the
    // Annuel record alone makes their results differ.
    for (int t = 0; t < 3; ++t) {
        for (const auto student : {summed, recorded})
            insert("INSERT INTO term_records (student_id, class_id, period, absences, delays) VALUES (?, ?, ?, ?, ?)",
                   Json::array({student, classId, kerovane::kTerms[static_cast<size_t>(t)], absences[t], t}));
    }
    insert("INSERT INTO term_records (student_id, class_id, period, absences, delays) VALUES (?, ?, 'Annuel', 1, 1)",
           Json::array({recorded, classId}));
    const Json set = compute(classId, "Annuel");
    EXPECT_EQ(set["bulletins"][0]["term"], (Json{{"absences", 8}, {"delays", 3}}));
    // The annual record replaces the sum and is not added to it: 1, not 9.
    EXPECT_EQ(set["bulletins"][1]["term"]["absences"], 1);  // its own record holds
    EXPECT_EQ(set["bulletins"][1]["term"]["delays"], 1);
}

TEST_F(ComputeBulletinsTest, DecisionFollowsTheStoredPassingAverageThroughNormalisation)
{
    const auto classId = addClass();
    const auto graded = addStudent(classId, "Rabe");
    addStudent(classId, "Soa");
    addGrade(classId, graded, addSubject(classId, "Maths", 1, 1), "Trimestre 1", 11.5);
    // Rabe's single grade makes the mean 11.5. The threshold is inclusive: that mean passes at
    // 11.5 and fails at 12.
    const struct {
        Json stored;
        const char* graded;
    } cases[] = {
        {12, "Insuffisant / À suivre"},
        {11.5, "Admis(e)"},
        {"", "Admis(e)"},  // an emptied threshold reads as 0
        {"mot", "Admis(e)"},  // unreadable: the default 10
        {13, "Insuffisant / À suivre"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.dump());
        // Written by SQL so that the raw value reaches the table; computeBulletins has to
        // normalise it when it reads the settings.
        db().execute("UPDATE bulletin_settings SET passing_average=? WHERE id=1", Json::array({c.stored}));
        const Json set = compute(classId);
        EXPECT_EQ(set["bulletins"][0]["decision"], c.graded);
        // Without any grade there is nothing to decide on.
        EXPECT_EQ(set["bulletins"][1]["decision"], "Non classé");
        EXPECT_EQ(set["bulletins"][1]["appreciation"], "");
    }
}

TEST_F(ComputeBulletinsTest, MissingZeroOrUnreadableClassIdIsRefused)
{
    // Null, zero and blank texts count as no id. 12abc is refused as a whole, so an id is not read
    // from its leading digits.
    const Json ids[] = {Json(), Json(0), Json("0"), Json(""), Json("  "), Json("abc"), Json("12abc")};
    for (const Json& id : ids) {
        SCOPED_TRACE(id.dump());
        EXPECT_EQ(messageOf([&] { compute(id); }), "classId requis");
    }
}

TEST_F(ComputeBulletinsTest, UnknownClassGivesAnEmptySetUnderTheDefaultPeriod)
{
    // A class with a pupil is in the database, so an empty result shows that the unknown id found
    // nothing rather than that there was nothing to find.
    addStudent(addClass(), "Rabe");
    // The empty period falls back to Trimestre 1.
    const Json set = compute("999", "");
    EXPECT_TRUE(set["class"].is_null());
    EXPECT_EQ(set["period"], "Trimestre 1");
    EXPECT_EQ(set["bulletins"], Json::array());
    EXPECT_EQ(set["classAverage"].dump(), "0");
    EXPECT_EQ(set["bestAverage"].dump(), "0");
    EXPECT_TRUE(set["settings"].is_object());
}

}  // namespace

namespace {

// The four thresholds are 16, 14, 12 and 10 out of 20, whatever the scale
// the grades are given on.
TEST(AppreciationScale, ThresholdsFollowGradeMax)
{
    struct Case {
        double gradeMax;
        double mean;
        const char* appreciation;
    };
    // The limits are shares of the maximum: 0.8, 0.7, 0.6 and 0.5, each inclusive. Out of 10 that
    // is 8, 7, 6 and 5; out of 100 it is 80, 70, 60 and 50, so a mean of 16 out of 100 is
    // Insuffisant though 16 out of 20 is Très bien.
    const Case cases[] = {
        {20, 16, "Très bien"},    {20, 15.99, "Bien"},       {20, 14, "Bien"},        {20, 12, "Assez bien"},
        {20, 10, "Passable"},     {20, 9.99, "Insuffisant"}, {10, 8.28, "Très bien"}, {10, 8, "Très bien"},
        {10, 7.99, "Bien"},       {10, 6, "Assez bien"},     {10, 5, "Passable"},     {10, 4.99, "Insuffisant"},
        {100, 80, "Très bien"},   {100, 79.99, "Bien"},      {100, 60, "Assez bien"}, {100, 50, "Passable"},
        {100, 45, "Insuffisant"}, {100, 16, "Insuffisant"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mean) + " / " + std::to_string(c.gradeMax));
        kerovane::bulletins::ClassData data;
        data.settings = kerovane::store::normalizeSettings({{"grade_max", c.gradeMax}});
        data.schoolClass = {{"id", 1}, {"name", "6e A"}};
        data.period = "Trimestre 1";
        data.students = Json::array({{{"id", 1}, {"last_name", "RABE"}, {"first_name", "Aina"}}});
        // One subject with coefficient 1 makes the mean equal to the grade, so c.mean goes
        // straight to the comparison.
        data.subjects = Json::array({{{"id", 1}, {"name", "Maths"}, {"coefficient", 1}}});
        data.grades = Json::array({{{"student_id", 1}, {"subject_id", 1}, {"grade", c.mean}}});
        data.termRecords = Json::array();
        const Json set = kerovane::bulletins::computeBulletinSet(data);
        EXPECT_EQ(set["bulletins"][0]["appreciation"], c.appreciation);
    }
}

}  // namespace

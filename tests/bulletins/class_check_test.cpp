/*
 * Runs checkClass on classes built in memory and compares the findings it returns by pupil, kind
 * and French text. The tests start from one clean class and break chosen parts of it, so a finding
 * in a result comes from the change the test made. The small builders give the rows; seen and only
 * reduce the returned findings to what a test compares. Findings about the class itself carry a
 * null studentId and an empty name, and come before those of the pupils. Some tests compare sorted
 * lists and others the order returned, so a change of order in checkClass fails just part of them.
 */
#include "bulletins/class_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "store/settings.h"

namespace {

using namespace kerovane::bulletins;
using kerovane::Json;

Json student(int id, const char* last, const char* first, const char* matricule)
{
    return {{"id", id}, {"last_name", last}, {"first_name", first}, {"matricule", matricule}, {"photo", ""}};
}

// The value is Json so that a test can enter a number, a text or null. The period is fixed to
// Trimestre 1, so a row for another term has to overwrite it after the call, as the annual test
// does.
Json grade(int student, int subject, const Json& value)
{
    return {{"student_id", student}, {"subject_id", subject}, {"period", "Trimestre 1"}, {"grade", value}};
}

Json term(int student, const std::string& appreciation)
{
    return {{"student_id", student}, {"period", "Trimestre 1"},
            {"conduct", "Bonne"},    {"absences", 0},
            {"delays", 0},           {"general_appreciation", appreciation}};
}

// A class where nothing is to fix: three subjects, two pupils with every
// grade, their conduct and appreciation, distinct ranks.
ClassData cleanClass()
{
    // With coefficients 2, 1 and 1, RABE has (14×2 + 12 + 15) / 4 = 13.75 and RAKOTO (11×2 + 9.5 +
    // 13) / 4 = 11.125. Keep the two means apart when editing a grade, or a shared_rank finding
    // appears in the tests that build on this class.
    ClassData data;
    data.school = {{"name", "Lycée d’Antsirabe"}, {"motto", ""}, {"logo", ""}};
    data.settings = kerovane::store::normalizeSettings(Json::object());
    data.schoolClass = {{"id", 1}, {"name", "6e B"}, {"school_year", "2025-2026"}, {"cycle", "Collège"}};
    data.period = "Trimestre 1";
    data.students = Json::array({student(1, "RABE", "Aina", "M-001"), student(2, "RAKOTO", "Bako", "M-002")});
    data.subjects = Json::array({{{"id", 1}, {"name", "Mathématiques"}, {"coefficient", 2}},
                                 {{"id", 2}, {"name", "Français"}, {"coefficient", 1}},
                                 {{"id", 3}, {"name", "Dessin"}, {"coefficient", 1}}});
    // The order matters: later cases change these rows by index, where 0 to 2 are RABE's
    // Mathématiques, Français and Dessin and 3 to 5 are RAKOTO's.
    data.grades = Json::array(
        {grade(1, 1, 14), grade(1, 2, 12), grade(1, 3, 15), grade(2, 1, 11), grade(2, 2, 9.5), grade(2, 3, 13)});
    data.termRecords = Json::array({term(1, "Bon trimestre."), term(2, "Des progrès à confirmer.")});
    return data;
}

// The length is in bytes, not characters: the sentence takes 77 bytes for 74 characters, as É, è
// and é take two bytes each in UTF-8. The final cut is made at a byte too, so a length ending
// inside an accented letter would leave broken text. The lengths in use end on ASCII characters:
// 2000 is 25 whole sentences and 75 bytes.
std::string longText(size_t length)
{
    std::string out;
    while (out.size() < length)
        out += "Élève appliquée qui participe volontiers et aide ses camarades en classe. ";
    out.resize(length);
    return out;
}

// The clean class with one of each finding.
ClassData classToFix()
{
    ClassData data = cleanClass();
    data.subjects[2]["coefficient"] = 0;  // Dessin counts for nothing
    Json& students = data.students;
    students.push_back(student(3, "ANDRY", "Soa", ""));  // no matricule
    // HERY has a matricule and, below, a term record, so that the lack of grades is the one
    // finding left. A pupil with no grade at all is reported once as no_grade, not with a
    // missing_grade per subject.
    students.push_back(student(4, "HERY", "Tiana", "M-004"));
    students.push_back(student(5, "RAZAFY", "Niry", "M-005"));
    students.push_back(student(6,
                               "RAKOTONDRAZAFY ANDRIANAMBININTSOA RANDRIAMAHEFA RAZAFINDRAKOTO RABEARIVELO "
                               "RATSIMBAZAFY ANDRIAMANANTENA RAVELOMANANTSOA",
                               "Lova", "M-006"));
    // ANDRY: too high in Maths, not a number in French, nothing in Dessin,
    // no conduct or appreciation entered.
    data.grades.push_back(grade(3, 1, 25));
    // A text that is not a number adds nothing to the mean, so the one grade that counts for ANDRY
    // is the 25 in Maths. That mean of 25 is ahead of RABE's (14×2 + 12) / 3 = 13.33, which is why
    // the expected text puts RABE and RAZAFY on rank 2.
    data.grades.push_back(grade(3, 2, "abc"));
    // HERY: no grade at all.
    data.termRecords.push_back(term(4, "Absente tout le trimestre."));
    // RAZAFY: exactly RABE's grades, so they share the first rank.
    data.grades.push_back(grade(5, 1, 14));
    data.grades.push_back(grade(5, 2, 12));
    data.grades.push_back(grade(5, 3, 15));
    data.termRecords.push_back(term(5, "Très bon trimestre."));
    // The long name: a last name of eight names and a 2,000-character
    // appreciation, both cut on the card.
    data.grades.push_back(grade(6, 1, 10));
    // Straight tens give a mean of 10, below RAKOTO's (11×2 + 9.5) / 3 = 10.5, so this pupil makes
    // no second group of equal ranks.
    data.grades.push_back(grade(6, 2, 10));
    data.grades.push_back(grade(6, 3, 10));
    data.termRecords.push_back(term(6, longText(2000)));
    return data;
}

using Seen = std::vector<std::pair<std::string, std::string>>;  // pupil, kind

// Sorting makes the comparison independent of the order of the findings while keeping duplicates:
// a pupil with two cut texts must show the same pair twice. The expected list has to be sorted in
// the same way.
Seen seen(const std::vector<Finding>& findings)
{
    Seen out;
    for (const Finding& finding : findings)
        out.emplace_back(finding.name, findingKindName(finding.kind));
    std::sort(out.begin(), out.end());
    return out;
}

// Returns the finding of this kind whose pupil name starts with studentStart, and records a
// failure unless there is exactly one. An empty studentStart is a prefix of every name, so for the
// class's own findings the kind alone selects. The result refers into the caller's vector, which
// must therefore outlive it.
const Finding& only(const std::vector<Finding>& findings, const std::string& studentStart, FindingKind kind)
{
    const auto matches = [&](const Finding& f) { return f.kind == kind && f.name.rfind(studentStart, 0) == 0; };
    EXPECT_EQ(std::count_if(findings.begin(), findings.end(), matches), 1) << studentStart << " " << int(kind);
    // EXPECT_EQ does not stop the test, so something must be returned when nothing matches; being
    // static, this empty finding outlives the call that returns a reference to it.
    static const Finding kNone;
    const auto found = std::find_if(findings.begin(), findings.end(), matches);
    return found == findings.end() ? kNone : *found;
}

TEST(ClassCheck, ACleanClassGivesNoFinding)
{
    const std::vector<Finding> findings = checkClass(cleanClass());
    for (const Finding& finding : findings)
        ADD_FAILURE() << finding.name << " : " << finding.text;
    EXPECT_TRUE(findings.empty());
}

TEST(ClassCheck, ListsEachFindingOfTheClassOnceWithItsStudent)
{
    const std::string longName = "RAKOTONDRAZAFY ANDRIANAMBININTSOA RANDRIAMAHEFA RAZAFINDRAKOTO RABEARIVELO "
                                 "RATSIMBAZAFY ANDRIAMANANTENA RAVELOMANANTSOA Lova";
    Seen expected = {
        {"", "zero_coefficient"},          {"ANDRY Soa", "no_matricule"},  {"ANDRY Soa", "grade_above_max"},
        {"ANDRY Soa", "grade_not_number"}, {"ANDRY Soa", "missing_grade"}, {"ANDRY Soa", "no_conduct"},
        {"ANDRY Soa", "no_appreciation"},  {"HERY Tiana", "no_grade"},     {"", "shared_rank"},
        {longName, "text_adjusted"},       {longName, "text_adjusted"},
    };
    std::sort(expected.begin(), expected.end());
    const std::vector<Finding> findings = checkClass(classToFix());
    EXPECT_EQ(seen(findings), expected);

    // The class's own findings come first, then the pupils in class order.
    ASSERT_FALSE(findings.empty());
    EXPECT_TRUE(findings.front().studentId.is_null());
    EXPECT_EQ(findings.front().text, "La matière « Dessin » a le coefficient 0 : elle ne compte pas dans la moyenne.");

    EXPECT_EQ(only(findings, "ANDRY", FindingKind::GradeAboveMax).text,
              "La note 25 en Mathématiques dépasse le maximum de 20.");
    EXPECT_EQ(only(findings, "ANDRY", FindingKind::GradeNotNumber).text,
              "La note « abc » en Français n’est pas un nombre.");
    EXPECT_EQ(only(findings, "ANDRY", FindingKind::MissingGrade).text, "Pas de note en Dessin pour Trimestre 1.");
    EXPECT_EQ(only(findings, "ANDRY", FindingKind::NoMatricule).studentId, 3);
    EXPECT_EQ(only(findings, "HERY", FindingKind::NoGrade).text, "Aucune note pour Trimestre 1.");
    // A shared rank is one line for its group, not one per pupil.
    EXPECT_EQ(only(findings, "", FindingKind::SharedRank).text,
              "2 élèves partagent le rang 2 : RABE Aina, RAZAFY Niry.");
    EXPECT_TRUE(isInformation(FindingKind::SharedRank));

    std::vector<std::string> cut;
    for (const Finding& finding : findings)
        if (finding.kind == FindingKind::TextAdjusted)
            cut.push_back(finding.text);
    std::sort(cut.begin(), cut.end());
    EXPECT_EQ(cut, (std::vector<std::string>{
                       "Appréciation générale trop longue : coupée sur le bulletin, même en très petits caractères ; "
                       "687 caractères ne sont pas imprimés.",
                       "Nom de l’élève trop long : coupé sur le bulletin, même en très petits caractères."}));
}

// The year's card averages the terms: the check says which term lacks
// which grade, not that the year does.
TEST(ClassCheck, TheAnnualCheckNamesEachTermWhoseGradesAreMissing)
{
    ClassData data = cleanClass();
    data.period = "Annuel";
    data.grades = Json::array();
    // The helper grade() writes Trimestre 1, so the period is replaced in a copy before the row is
    // stored. RABE gets 14 throughout and RAKOTO 11, which keeps their yearly means apart and
    // shared_rank out of the result.
    auto graded = [&](int student, int subject, const char* term) {
        Json row = grade(student, subject, student == 1 ? 14 : 11);
        row["period"] = term;
        data.grades.push_back(row);
    };
    for (const char* term : {"Trimestre 1", "Trimestre 2", "Trimestre 3"})
        for (int subject = 1; subject <= 3; ++subject)
            graded(1, subject, term);
    // RAKOTO: every subject in the first term, Maths only in the second,
    // nothing in the third.
    for (int subject = 1; subject <= 3; ++subject)
        graded(2, subject, "Trimestre 1");
    // One grade in the second term makes the other two subjects missing there, one line each; the
    // third term has no row, and is reported by a single line instead of three.
    graded(2, 1, "Trimestre 2");
    // The records move to Annuel, the period under test, so that conduct and appreciation count as
    // entered and the list holds grade findings alone.
    for (Json& record : data.termRecords)
        record["period"] = "Annuel";

    std::vector<std::string> texts;
    for (const Finding& finding : checkClass(data))
        texts.push_back(finding.name + " : " + finding.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"RAKOTO Bako : Pas de note en Français pour Trimestre 2.",
                                               "RAKOTO Bako : Pas de note en Dessin pour Trimestre 2.",
                                               "RAKOTO Bako : Aucune note pour Trimestre 3."}));
}

TEST(ClassCheck, TextsOfTheWholeClassAndTooManyRowsAreReportedOnceForTheClass)
{
    ClassData data = cleanClass();
    data.school["name"] = longText(300);
    // Forty subjects, every one graded: more than the shortest rows hold.
    for (int subject = 4; subject <= 40; ++subject) {
        data.subjects.push_back({{"id", subject}, {"name", "Option " + std::to_string(subject)}, {"coefficient", 1}});
        data.grades.push_back(grade(1, subject, 12));
        data.grades.push_back(grade(2, subject, 10));
    }
    const std::vector<Finding> findings = checkClass(data);
    EXPECT_EQ(seen(findings), (Seen{{"", "table_overflow"}, {"", "text_adjusted"}}));
    EXPECT_EQ(only(findings, "", FindingKind::TextAdjusted).text,
              "Nom de l’école trop long : coupé sur le bulletin, même en très petits caractères.");
}

// The clean class with `count` more pupils, every grade entered, none with
// a conduct or an appreciation.
ClassData withPupilsLackingRecords(size_t count)
{
    // Twelve names: count must not exceed 12, since i indexes this array directly.
    static const char* const kLastNames[] = {"ANDRY", "BE",   "DAMA", "FANJA", "HERY",    "LOVA",
                                             "MAMY",  "NIRY", "ONJA", "RADO",  "SITRAKA", "TOKY"};
    ClassData data = cleanClass();
    for (size_t i = 0; i < count; ++i) {
        const int id = static_cast<int>(10 + i);
        data.students.push_back(student(id, kLastNames[i], "Élève", ("M-" + std::to_string(id)).c_str()));
        // Means run from 10 in steps of 0.25, up to 12.75 for the twelfth pupil; RAKOTO's 11.125
        // falls between two steps and RABE's 13.75 lies above them, so no two are equal.
        for (int subject = 1; subject <= 3; ++subject)
            data.grades.push_back(grade(id, subject, 10 + 0.25 * static_cast<double>(i)));  // no shared rank
    }
    return data;
}

TEST(ClassCheck, ZeroGradesMissingRecordsAndTheSampleSchool)
{
    struct Case {
        const char* name;
        std::function<ClassData()> make;
        Seen expected;
        std::vector<std::string> classTexts;  // the class's own findings, in order
    };
    const Case cases[] = {
        {"a grade of 0 is a grade, as a number or as text",
         [] {
             ClassData data = cleanClass();
             // Indexes 0 and 3 are the Mathématiques of each pupil. The means become (12 + 15) / 4
             // = 6.75 and (9.5 + 13) / 4 = 5.625, still distinct.
             data.grades[0]["grade"] = 0;
             data.grades[3]["grade"] = "0";
             return data;
         },
         {},
         {}},
        {"a pupil whose only grade is 0 has a grade",
         [] {
             ClassData data = cleanClass();
             // RAKOTO's one row holds 0.0: two missing_grade findings prove that it was counted as
             // a grade, as otherwise a single no_grade would stand in their place.
             data.grades = Json::array({grade(1, 1, 0), grade(1, 2, 12), grade(1, 3, 15), grade(2, 1, 0.0)});
             return data;
         },
         {{"RAKOTO Bako", "missing_grade"}, {"RAKOTO Bako", "missing_grade"}},
         {}},
        {"an empty or null grade is still missing",
         [] {
             ClassData data = cleanClass();
             data.grades[0]["grade"] = "";
             data.grades[1]["grade"] = nullptr;
             return data;
         },
         {{"RABE Aina", "missing_grade"}, {"RABE Aina", "missing_grade"}},
         {}},
        {"three pupils without conduct or appreciation: one finding each",
         [] { return withPupilsLackingRecords(3); },
         {{"ANDRY Élève", "no_appreciation"},
          {"ANDRY Élève", "no_conduct"},
          {"BE Élève", "no_appreciation"},
          {"BE Élève", "no_conduct"},
          {"DAMA Élève", "no_appreciation"},
          {"DAMA Élève", "no_conduct"}},
         {}},
        {"four pupils: one finding for the class of each kind, naming them",
         [] { return withPupilsLackingRecords(4); },
         {{"", "no_appreciation"}, {"", "no_conduct"}},
         {"Conduite non saisie pour 4 élèves : ANDRY Élève, BE Élève, DAMA Élève, FANJA Élève",
          "Appréciation générale non saisie pour 4 élèves : ANDRY Élève, BE Élève, DAMA Élève, FANJA Élève"}},
        {"twelve pupils: the first ten named, then …",
         [] { return withPupilsLackingRecords(12); },
         {{"", "no_appreciation"}, {"", "no_conduct"}},
         {"Conduite non saisie pour 12 élèves : ANDRY Élève, BE Élève, DAMA Élève, FANJA Élève, HERY Élève, LOVA "
          "Élève, MAMY Élève, NIRY Élève, ONJA Élève, RADO Élève, …",
          "Appréciation générale non saisie pour 12 élèves : ANDRY Élève, BE Élève, DAMA Élève, FANJA Élève, HERY "
          "Élève, LOVA Élève, MAMY Élève, NIRY Élève, ONJA Élève, RADO Élève, …"}},
        {"the school a new file starts with",
         [] {
             ClassData data = cleanClass();
             data.school["name"] = "École Démo Excellence";
             return data;
         },
         {{"", "sample_school"}},
         {"Les bulletins portent encore le nom de l’école d’exemple."}},
        {"the sample name in other case and blanks is still the sample",
         [] {
             ClassData data = cleanClass();
             // Accented capitals and blanks at both ends, a no-break space among them, must make
             // no difference when the name is compared with the sample.
             data.school["name"] = " ÉCOLE DÉMO EXCELLENCE\u00a0";
             return data;
         },
         {{"", "sample_school"}},
         {"Les bulletins portent encore le nom de l’école d’exemple."}},
        {"a school renamed from the sample",
         [] {
             ClassData data = cleanClass();
             data.school["name"] = "École Démo Excellence d’Antsirabe";
             return data;
         },
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Finding> findings = checkClass(c.make());
        Seen expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(seen(findings), expected);
        std::vector<std::string> classTexts;
        // These stay in the order returned, with conduct before appreciation, whereas seen() sorts
        // by kind name and puts no_appreciation first.
        for (const Finding& finding : findings)
            if (finding.studentId.is_null())
                classTexts.push_back(finding.text);
        EXPECT_EQ(classTexts, c.classTexts);
    }
}

TEST(ClassCheck, PupilsLackingRecordsStayInClassOrderBelowTheGroupingThreshold)
{
    // Three lacking conduct only (one finding each, in class order, between
    // the other pupils' findings); four lacking the appreciation (grouped).
    ClassData data = withPupilsLackingRecords(4);
    // Id 13 is FANJA, the last of the four. The record has a conduct and no appreciation, so
    // conduct is lacking for 10, 11 and 12, which is three and stays individual, while
    // appreciation is lacking for all four and becomes one class finding.
    data.termRecords.push_back({{"student_id", 13}, {"period", "Trimestre 1"}, {"conduct", "Bonne"}});
    // An emptied matricule gives the first pupil a finding, so the list shows that conduct
    // findings take their place among the pupils instead of being gathered ahead of them.
    data.students[0]["matricule"] = "";
    const std::vector<Finding> findings = checkClass(data);
    std::vector<std::pair<std::string, std::string>> order;
    for (const Finding& finding : findings)
        order.emplace_back(finding.name, findingKindName(finding.kind));
    EXPECT_EQ(order, (std::vector<std::pair<std::string, std::string>>{{"", "no_appreciation"},
                                                                       {"RABE Aina", "no_matricule"},
                                                                       {"ANDRY Élève", "no_conduct"},
                                                                       {"BE Élève", "no_conduct"},
                                                                       {"DAMA Élève", "no_conduct"}}));
    EXPECT_EQ(findings[2].text, "Conduite non saisie pour Trimestre 1.");
    EXPECT_EQ(findings[2].studentId, 10);
    const Json json = findingsJson(findings);
    EXPECT_EQ(json["findings"][0], (Json{{"studentId", nullptr},
                                         {"pupil", ""},
                                         {"kind", "no_appreciation"},
                                         {"information", false},
                                         {"text", "Appréciation générale non saisie pour 4 élèves : ANDRY Élève, BE "
                                                  "Élève, DAMA Élève, FANJA Élève"}}));
}

TEST(ClassCheck, FindingsTravelAsJsonWithTheirKindName)
{
    const Json json = findingsJson(checkClass(classToFix()));
    ASSERT_TRUE(json["findings"].is_array());
    const Json& first = json["findings"][0];
    EXPECT_EQ(first["kind"], "zero_coefficient");
    EXPECT_TRUE(first["studentId"].is_null());
    EXPECT_EQ(first["pupil"], "");
    EXPECT_EQ(first["information"], false);
    bool sawInformation = false;
    for (const Json& finding : json["findings"])
        sawInformation = sawInformation || (finding["kind"] == "shared_rank" && finding["information"] == true);
    EXPECT_TRUE(sawInformation);
}

TEST(ClassCheck, WithMarksAMissingMarkIsNamedByItsAssessment)
{
    ClassData data = cleanClass();
    data.assessments = Json::parse(R"([{"id": 1, "title": "DS 1"}, {"id": 2, "title": "DS 2"}])");
    auto mark = [](int student, int subject, int assessment, double value) {
        return ClassData::Mark{student, subject, assessment, value};
    };
    // RABE: Mathématiques has its DS 1 only; Français and Dessin were typed
    // directly, without marks. RAKOTO: a DS 1 above the maximum in Français.
    data.marks = {mark(1, 1, 1, 14), mark(2, 1, 1, 11), mark(2, 1, 2, 11), mark(2, 2, 1, 25)};
    // A subject where a pupil has no mark at all is taken as graded directly, so RABE's Français
    // and Dessin give nothing. In Français RAKOTO's stored grade is still 9.5, so the 25 reported
    // comes from the mark, and the text names DS 1. That one mark also makes DS 2 due there.
    std::vector<std::string> texts;
    for (const Finding& finding : checkClass(data))
        texts.push_back(finding.name + " : " + finding.text);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "RABE Aina : DS 2 manquant en Mathématiques.",
                         "RAKOTO Bako : La note 25 en Français (DS 1) dépasse le maximum de 20.",
                         "RAKOTO Bako : DS 2 manquant en Français.",
                     }));
}

}  // namespace

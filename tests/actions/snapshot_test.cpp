/*
 * Checks the answer of /bootstrap, the one snapshot the page starts from: the order of its
 * members, which school year its rows belong to and how each list is sorted. Data is made mostly
 * through the routes, with SQL for a stored bulletin and for the matricules. New classes and
 * enrolments take the year that is active when they are made, so the order of the calls decides
 * what a snapshot shows.
 */
#include <gtest/gtest.h>

#include "actions/router.h"
#include "support/router_fixture.h"

using kerovane::Json;

namespace {

class SnapshotTest : public kerovane::test::RouterTest {
protected:
    // Gives the names in the object's own order, which means something only because Json keeps the
    // order of insertion.
    static std::vector<std::string> keys(const Json& object)
    {
        std::vector<std::string> names;
        for (const auto& item : object.items())
            names.push_back(item.key());
        return names;
    }
    static std::vector<std::string> column(const Json& rows, const std::string& name)
    {
        std::vector<std::string> values;
        // A value that is not text is given as its dump, so a number or a null can be compared
        // too: null becomes "null".
        for (const auto& row : rows)
            values.push_back(row[name].is_string() ? row[name].get<std::string>() : row[name].dump());
        return values;
    }

    long long addClass(const std::string& name, int order)
    {
        return call("POST", "/classes", {{"name", name}, {"sort_order", order}})["id"];
    }
    long long addStudent(const std::string& first, const std::string& last, long long classId)
    {
        return call("POST", "/students", {{"first_name", first}, {"last_name", last}, {"class_id", classId}})["id"];
    }
};

TEST_F(SnapshotTest, MembersComeInTheirOrder)
{
    // Nothing has been added yet, so this is the state of a new database: a school, an active year
    // and empty lists.
    const Json snapshot = call("GET", "/bootstrap");
    EXPECT_EQ(keys(snapshot), (std::vector<std::string>{"school", "settings", "academicYears", "activeYear", "classes",
                                                        "students", "enrollments", "subjects", "grades", "termRecords",
                                                        "assessments", "marks", "bulletinCount"}));
    EXPECT_EQ(snapshot["school"]["id"], 1);
    EXPECT_EQ(snapshot["activeYear"]["name"], "2025-2026");
    EXPECT_EQ(snapshot["bulletinCount"], 0);
    for (const char* list : {"classes", "students", "enrollments", "subjects", "grades", "termRecords"})
        EXPECT_EQ(snapshot[list], Json::array()) << list;
}

// Year membership is by name: classes and enrolments by their own
// school_year, subjects, grades and term records through their class.
TEST_F(SnapshotTest, ShowsOnlyTheActiveYearByName)
{
    // The class and the pupil are the first of their kind and so have id 1, which the SQL insert
    // below relies on.
    const long long oldClass = addClass("Ancienne", 0);
    const long long student = addStudent("Aina", "Rabe", oldClass);
    const long long subject = call("POST", "/subjects", {{"class_id", oldClass}, {"name", "Maths"}})["id"];
    // The extra braces make items an array with one object in it. With one pair fewer, the name
    // and value pairs would form the object itself.
    call("POST", "/grades/bulk",
         {{"items", {{{"student_id", student}, {"class_id", oldClass}, {"subject_id", subject}, {"grade", 12}}}}});
    call("POST", "/term-records/bulk",
         {{"items", {{{"student_id", student}, {"class_id", oldClass}, {"period", "Trimestre 1"}}}}});

    call("POST", "/academic-years", {{"name", "2026-2027"}});
    // Year 1 is there from the start, so the one just added is year 2. The class and the
    // enrolments made after this call belong to 2026-2027, though no call names a year.
    call("POST", "/academic-years/2/activate");
    const long long newClass = addClass("Nouvelle", 0);
    addStudent("Bako", "Rakoto", newClass);
    // An enrolment of the new year in the old class is shown, by its own year.
    call("POST", "/enrollments", {{"student_id", student}, {"class_id", oldClass}});
    // A bulletin of the year that is no longer active. It is still counted below, so bulletinCount
    // is not limited to the active year.
    db().execute("INSERT INTO bulletin_bank (student_id, class_id, period, student_name, class_name, school_year, "
                 "pdf_data) VALUES (1, 1, 'Trimestre 1', 'x', 'y', '2025-2026', '')");

    const Json snapshot = call("GET", "/bootstrap");
    EXPECT_EQ(column(snapshot["academicYears"], "name"), (std::vector<std::string>{"2026-2027", "2025-2026"}));
    EXPECT_EQ(column(snapshot["classes"], "name"), std::vector<std::string>{"Nouvelle"});
    EXPECT_EQ(column(snapshot["students"], "last_name"), (std::vector<std::string>{"Rabe", "Rakoto"}));
    EXPECT_EQ(column(snapshot["enrollments"], "class_name"), (std::vector<std::string>{"Ancienne", "Nouvelle"}));
    // Empty although Rabe is enrolled in the old class this year: these rows follow the year of
    // their class, and that is still 2025-2026.
    EXPECT_EQ(snapshot["subjects"], Json::array());
    EXPECT_EQ(snapshot["grades"], Json::array());
    EXPECT_EQ(snapshot["termRecords"], Json::array());
    EXPECT_EQ(snapshot["bulletinCount"], 1);

    // Switching back shows the old rows again, so they were hidden and not deleted. Rabe appears
    // once, because the second enrolment in the same class belongs to the other year.
    call("POST", "/academic-years/1/activate");
    const Json old = call("GET", "/bootstrap");
    EXPECT_EQ(column(old["classes"], "name"), std::vector<std::string>{"Ancienne"});
    EXPECT_EQ(column(old["enrollments"], "last_name"), std::vector<std::string>{"Rabe"});
    EXPECT_EQ(old["subjects"].size(), 1u);
    EXPECT_EQ(old["grades"].size(), 1u);
    EXPECT_EQ(old["termRecords"].size(), 1u);
}

TEST_F(SnapshotTest, EnrolmentsAreWidenedAndOrderedByClassThenStudent)
{
    // The sort order comes before the name: "b" has order 1 and so comes after the two classes
    // with order 0.
    const long long second = addClass("b", 1);
    const long long firstB = addClass("B", 0);  // binary order: "B" before "a"
    const long long firstA = addClass("a", 0);
    // The pupils are added out of order, so a list in order of insertion would fail. Binary order
    // applies to surnames too, putting "Rabe" before "rabe".
    addStudent("Zo", "Rabe", second);
    addStudent("Ny", "rabe", firstA);
    addStudent("Aina", "Rabe", firstA);
    addStudent("Éric", "Rabe", firstA);  // accented letters after z
    addStudent("Lova", "Zafy", firstB);
    // Lova is the fifth pupil added and so gets M5, which is checked on the first enrolment below.
    db().execute("UPDATE students SET matricule = 'M' || id");

    const Json snapshot = call("GET", "/bootstrap");
    EXPECT_EQ(column(snapshot["classes"], "name"), (std::vector<std::string>{"B", "a", "b"}));
    const Json& enrollments = snapshot["enrollments"];
    // The enrolment's own columns come first, then those taken from its class and its pupil.
    EXPECT_EQ(keys(enrollments[0]),
              (std::vector<std::string>{"id", "student_id", "class_id", "school_year", "created_at", "class_name",
                                        "class_cycle", "first_name", "last_name", "matricule"}));
    // Class order first, then surname and first name: Lova in "B", then Aina, Éric and Ny in "a",
    // then Zo in "b".
    EXPECT_EQ(column(enrollments, "first_name"), (std::vector<std::string>{"Lova", "Aina", "Éric", "Ny", "Zo"}));
    EXPECT_EQ(enrollments[0]["class_cycle"], "CYCLE SECONDAIRE");
    EXPECT_EQ(enrollments[0]["matricule"], "M5");
    // Without the class, all the "Rabe" come first, with Éric after Zo, then "Zafy", and "rabe"
    // last because lower case sorts after upper case.
    EXPECT_EQ(column(snapshot["students"], "first_name"),
              (std::vector<std::string>{"Aina", "Zo", "Éric", "Lova", "Ny"}));
}

TEST_F(SnapshotTest, SubjectsSortByClassThenOrderWithNoOrderFirst)
{
    // By name 5e would come before 6e. The expected list starts with the subjects of 6e, so the
    // class name is not what decides.
    const long long later = addClass("6e", 0);
    const long long earlier = addClass("5e", 1);
    call("POST", "/subjects", {{"class_id", later}, {"name", "Histoire"}, {"sort_order", 1}});
    call("POST", "/subjects", {{"class_id", later}, {"name", "Anglais"}, {"sort_order", 1}});
    // "abc" is not a number, so the subject has no order and comes before those with order 1.
    call("POST", "/subjects", {{"class_id", later}, {"name", "Zoologie"}, {"sort_order", "abc"}});
    call("POST", "/subjects", {{"class_id", earlier}, {"name", "Maths"}, {"sort_order", 0}});

    const Json subjects = call("GET", "/bootstrap")["subjects"];
    // Anglais and Histoire share order 1 and are sorted by name, although Histoire was added
    // first. Maths has order 0 but stays last, because its class comes second.
    EXPECT_EQ(column(subjects, "name"), (std::vector<std::string>{"Zoologie", "Anglais", "Histoire", "Maths"}));
}

}  // namespace

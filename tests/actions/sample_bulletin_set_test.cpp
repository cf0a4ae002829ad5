#include <gtest/gtest.h>

#include "actions/sample_bulletin_set.h"

using kerovane::Json;

TEST(SampleBulletinSet, IsAComputedClassWithTheGivenSchoolAndYear)
{
    const Json school{{"name", "Lycée Test"}};
    const Json set = kerovane::actions::sampleBulletinSet(school, "2030-2031");
    EXPECT_EQ(set["school"], school);
    EXPECT_EQ(set["class"]["school_year"], "2030-2031");
    EXPECT_EQ(set["period"], "Trimestre 1");
    ASSERT_EQ(set["bulletins"].size(), 4u);
    const Json& first = set["bulletins"][0];
    EXPECT_EQ(first["student"]["last_name"], "RAKOTO");
    EXPECT_EQ(first["rows"].size(), 6u);
    EXPECT_EQ(first["term"]["conduct"], "Bonne");
    // Every pupil has grades in every subject, so each has an average and a
    // rank, and the class figures are filled in.
    for (const Json& bulletin : set["bulletins"]) {
        EXPECT_GT(bulletin["average"].get<double>(), 0);
        EXPECT_GE(bulletin["rank"].get<int>(), 1);
    }
    EXPECT_GT(set["bestAverage"].get<double>(), set["classAverage"].get<double>());
}

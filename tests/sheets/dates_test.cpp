/*
 * Checks the conversions between typed dates, spreadsheet day numbers, ISO dates and the French
 * form. ISO text, year-month-day with zero padding, is the common form between them. Input that is
 * not a certain, existing date gives no value, except in the French writer, which returns such
 * text unchanged.
 */
#include "sheets/dates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace sheets = kerovane::sheets;

namespace {

TEST(SheetDates, ReadsTheWaysPeopleTypeADate)
{
    struct Case {
        const char* typed;
        std::optional<std::string> date;
    };
    // The position of the four-digit year decides the order, and with the year last the day always
    // comes first: "12/13/2010" is refused for its month 13 and not read as 13 December. A time
    // after the date is ignored.
    const Case cases[] = {
        {"05/03/2010", "2010-03-05"},
        {"5/3/2010", "2010-03-05"},
        {" 05-03-2010 ", "2010-03-05"},
        {"05.03.2010", "2010-03-05"},
        {"2010-03-05", "2010-03-05"},
        {"2010/3/5", "2010-03-05"},
        {"2010-03-05 00:00:00", "2010-03-05"},
        {"2010-03-05T08:30", "2010-03-05"},
        {"05/03/2010 00:00", "2010-03-05"},
        {"29/02/2012", "2012-02-29"},
        // Dates that do not exist.
        {"31/02/2010", std::nullopt},
        {"29/02/2011", std::nullopt},
        {"00/01/2010", std::nullopt},
        {"12/13/2010", std::nullopt},
        {"1899-12-31", std::nullopt},
        // Not dates, or not certain ones.
        {"05/03/10", std::nullopt},
        {"05/03-2010", std::nullopt},
        {"2010.03.05", std::nullopt},
        {"5 mars 2010", std::nullopt},
        {"2010", std::nullopt},
        {"", std::nullopt},
        {"05//2010", std::nullopt},
        {"123/03/2010", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(sheets::readDate(c.typed), c.date);
    }
}

TEST(SheetDates, DayNumbersCountFromTheLastDayOf1899)
{
    struct Case {
        double serial;
        std::optional<std::string> date;
    };
    // Spreadsheets count a 29 February 1900 that never existed, so 1 March 1900 is day 61 and not
    // 60. A fraction is the time of day and is cut off, never rounded: 40242.99 is still 5 March.
    const Case cases[] = {
        {61, "1900-03-01"},      {40242, "2010-03-05"},        {40242.99, "2010-03-05"}, {40973, "2012-03-05"},
        {2958465, "9999-12-31"}, {2958466, std::nullopt},      {1, std::nullopt},        {0, std::nullopt},
        {-5, std::nullopt},      {std::nan(""), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial);
        EXPECT_EQ(sheets::dateFromSerial(c.serial), c.date);
        // Only whole numbers can make the round trip, since the fraction is lost. Testing c.date
        // first also keeps NaN, whose conversion to long is undefined, away from the cast.
        if (c.date && c.serial == static_cast<long>(c.serial)) {
            EXPECT_EQ(sheets::serialFromDate(*c.date), c.serial);
        }
    }
    // Stricter than readDate, which accepts unpadded months and days.
    EXPECT_EQ(sheets::serialFromDate("2010-3-5"), std::nullopt);
    EXPECT_EQ(sheets::serialFromDate("2010-02-30"), std::nullopt);
}

TEST(SheetDates, FrenchDateWritesOnlyRealDates)
{
    EXPECT_EQ(sheets::frenchDate("2010-03-05"), "05/03/2010");
    EXPECT_EQ(sheets::frenchDate(""), "");
    EXPECT_EQ(sheets::frenchDate("vers 2010"), "vers 2010");
}

}  // namespace

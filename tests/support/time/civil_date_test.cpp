#include "support/time/civil_date.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace support::time {
void PrintTo(const CivilDate& date, std::ostream* out) { *out << date.year << "-" << date.month << "-" << date.day; }
}  // namespace support::time

namespace {

using support::time::civil_from_days;
using support::time::CivilDate;
using support::time::days_from_civil;
using support::time::days_in_month;
using support::time::is_leap_year;

TEST(CivilDate, KnownDayNumbers) {
    struct Case {
        CivilDate date;
        std::int64_t days;
    };
    const Case cases[] = {
        {{1970, 1, 1}, 0},           {{1969, 12, 31}, -1},       {{2000, 2, 29}, 11016},
        {{2000, 3, 1}, 11017},       {{0, 1, 1}, -719528},       {{-1, 12, 31}, -719529},
        {{9999, 12, 31}, 2932896},   {{1600, 2, 29}, -135081},   {{-400, 3, 1}, -865565},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(days_from_civil(c.date), c.days) << ::testing::PrintToString(c.date);
        EXPECT_EQ(civil_from_days(c.days), c.date) << c.days;
    }
}

// Walking day by day through more than two 400-year eras, on both sides of year 0,
// visits every valid date once and in order.
TEST(CivilDate, ConsecutiveDaysAreConsecutiveDates) {
    CivilDate expected{-401, 1, 1};
    const std::int64_t first = days_from_civil(expected);
    for (std::int64_t days = first; days < first + 3 * 146097; ++days) {
        ASSERT_EQ(civil_from_days(days), expected) << days;
        ASSERT_EQ(days_from_civil(expected), days);
        if (++expected.day > days_in_month(expected.year, expected.month)) {
            expected.day = 1;
            if (++expected.month > 12) {
                expected.month = 1;
                ++expected.year;
            }
        }
    }
}

TEST(CivilDate, LeapYears) {
    for (const std::int64_t year : {2024, 2000, 1600, 0, -4, -400}) EXPECT_TRUE(is_leap_year(year)) << year;
    for (const std::int64_t year : {2023, 1900, 2100, -1, -100}) EXPECT_FALSE(is_leap_year(year)) << year;
    EXPECT_EQ(days_in_month(2024, 2), 29);
    EXPECT_EQ(days_in_month(1900, 2), 28);
    EXPECT_EQ(days_in_month(2023, 4), 30);
    EXPECT_EQ(days_in_month(2023, 12), 31);
}

}  // namespace

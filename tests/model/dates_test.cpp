/*
 * Checks the conversion between instants, held as seconds, and local calendar fields in both
 * directions, then the calendar moves on top of it. Fixed instants are compared under named zones,
 * while later tests build their instants with the at helper in whatever zone the process has.
 * Input outside the supported years, or fields that name no real time, must give an empty result.
 */
#include "model/dates.h"
#include "model/tables.h"
#include "zone.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <tuple>

namespace quillbox::dates_test {
namespace {

using testing::at;

// Turns the fields into a tuple so that two Civil values compare exactly, fraction included, in
// one expectation.
auto fields(const dates::Civil& c) {
    return std::make_tuple(c.year, c.month, c.day, c.hour, c.minute, c.second, c.fraction);
}

TEST(Dates, ConvertsInTheUserZone) {
    const testing::Zone zone("America/New_York");
    // Counted from the start of 2001 in UTC, 766382400 is 04:00 UTC on 15 April 2025, which is
    // midnight in New York at four hours behind; the extra half second must survive as the
    // fraction.
    const auto civil = dates::local(766382400.5);
    ASSERT_TRUE(civil);
    EXPECT_EQ(fields(*civil), fields(dates::Civil{2025, 4, 15, 0, 0, 0, 0.5}));
    EXPECT_EQ(at(2025, 4, 15), 766382400);
    EXPECT_EQ(dates::year(766382400 - 1), 2025);
    EXPECT_EQ(dates::year(at(2025, 1, 1) - 0.25), 2024);
}

TEST(Dates, GapsMoveForwardAndRepeatedHoursTakeTheEarlierInstant) {
    struct Case {
        const char* zone;
        dates::Civil civil;
        Instant instant;
        int hour; // local hour of the result
    };
    // New York skips from 2:00 to 3:00 on 9 March, so 2:30 is read with the offset from before the
    // change and comes out as 3:30. On 2 November 1:30 happens twice and the first one counts,
    // 1801 seconds after 0:59:59. Auckland repeats both cases with its seasons reversed.
    const Case cases[] = {
        {"America/New_York", {2025, 3, 9, 2, 30, 0, 0}, 763198200, 3},
        {"America/New_York", {2025, 3, 9, 2, 0, 0, 0}, 763198200 - 1800, 3},
        {"America/New_York", {2025, 11, 2, 1, 30, 0, 0}, 783754200, 1},
        {"America/New_York", {2025, 11, 2, 0, 59, 59, 0}, 783754200 - 1801, 0},
        {"Pacific/Auckland", {2025, 9, 28, 2, 30, 0, 0}, 780676200, 3},
        {"Pacific/Auckland", {2025, 4, 6, 2, 30, 0, 0.25}, 765552600.25, 2},
        {"UTC", {2025, 3, 9, 2, 30, 0, 0}, 763180200, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.civil.day));
        // The zone needs a name: a temporary would be gone before the conversions below run.
        const testing::Zone zone(c.zone);
        const auto instant = dates::instant(c.civil);
        ASSERT_TRUE(instant);
        EXPECT_EQ(*instant, c.instant);
        EXPECT_EQ(dates::local(*instant)->hour, c.hour);
    }
}

TEST(Dates, EveryLocalTimeReadsBackInThisZone) {
    // Half-hour steps through two years catch both changes of any zone.
    for (Instant x = at(2025, 1, 1); x < at(2027, 1, 1); x += 1800) {
        const auto civil = dates::local(x);
        ASSERT_TRUE(civil);
        // The second pass through a repeated hour reads the same on the clock, so it comes back as
        // the first, an earlier instant with equal fields.
        const auto back = dates::instant(*civil);
        ASSERT_TRUE(back);
        ASSERT_EQ(fields(*dates::local(*back)), fields(*civil)) << x;
        // Only the later copy of a repeated hour maps to another instant.
        ASSERT_TRUE(*back == x || *back < x) << x;
    }
}

TEST(Dates, OnlyYearsOneToNineThousandNineHundredNinetyNineHaveADay) {
    const Instant first = at(1, 1, 1);
    const Instant last = at(9999, 12, 31, 23, 59, 59);
    EXPECT_EQ(dates::year(first), 1);
    EXPECT_EQ(dates::year(last), 9999);
    // One second past either end fails, and so do infinities and NaN. 1e18 still fits a 64-bit
    // integer, so guarding only the cast to an integer would not be enough.
    const Instant outside[] = {first - 1, last + 1, 1e300,     -1e300, DBL_MAX,
                               -DBL_MAX,  INFINITY, -INFINITY, NAN,    1e18};
    for (const Instant x : outside) {
        SCOPED_TRACE(x);
        EXPECT_FALSE(dates::local(x));
        EXPECT_FALSE(dates::year(x));
        EXPECT_FALSE(dates::startOfDay(x));
        EXPECT_FALSE(dates::nextYear(x));
        // The target day is valid, but the time of day has to come from x, which has none.
        EXPECT_FALSE(dates::onDay(x, 2025, 1, 1));
    }
    // A year after 9999 there is no day left, while 31 December 9998 still lands on the last one.
    EXPECT_FALSE(dates::nextYear(at(9999, 1, 1)));
    EXPECT_TRUE(dates::nextYear(at(9998, 12, 31)));

    // Bad fields are refused, not rolled over into the next month or hour. The fraction must be
    // below one, and the largest 64-bit year must be rejected without upsetting the arithmetic.
    const dates::Civil invalid[] = {
        {0, 12, 31, 0, 0, 0, 0},       {10000, 1, 1, 0, 0, 0, 0}, {2025, 13, 1, 0, 0, 0, 0},
        {2025, 0, 1, 0, 0, 0, 0},      {2025, 4, 31, 0, 0, 0, 0}, {2025, 2, 29, 0, 0, 0, 0},
        {2025, 1, 0, 0, 0, 0, 0},      {2025, 1, 1, 24, 0, 0, 0}, {2025, 1, 1, 0, 60, 0, 0},
        {2025, 1, 1, 0, 0, -1, 0},     {2025, 1, 1, 0, 0, 0, 1},  {2025, 1, 1, 0, 0, 0, NAN},
        {INT64_MAX, 1, 1, 0, 0, 0, 0},
    };
    for (const auto& civil : invalid) {
        SCOPED_TRACE(std::to_string(civil.year) + "-" + std::to_string(civil.month) + "-" +
                     std::to_string(civil.day));
        EXPECT_FALSE(dates::instant(civil));
    }
    EXPECT_TRUE(dates::instant({2028, 2, 29, 0, 0, 0, 0}));
    // A tiny negative instant still has a fraction below one.
    EXPECT_LT(dates::local(-1e-20)->fraction, 1);
}

TEST(Dates, MovesWithinTheCalendar) {
    const Instant when = at(2025, 4, 15, 13, 5, 7, 0.5);
    EXPECT_EQ(dates::startOfDay(when), at(2025, 4, 15));
    // Only the day changes; the time of day and its fraction are carried over.
    EXPECT_EQ(dates::onDay(when, 2026, 2, 1), at(2026, 2, 1, 13, 5, 7, 0.5));
    EXPECT_FALSE(dates::onDay(when, 2026, 2, 30));
    EXPECT_FALSE(dates::onDay(when, 10000, 1, 1));
    EXPECT_EQ(dates::nextYear(when), at(2026, 4, 15, 13, 5, 7, 0.5));
    // 29 February has no match in 2025 and falls back to the 28th, yet 28 February 2027 stays on
    // the 28th in leap year 2028: the day number is kept, not the end of the month.
    EXPECT_EQ(dates::nextYear(at(2024, 2, 29, 23, 0)), at(2025, 2, 28, 23, 0));
    EXPECT_EQ(dates::nextYear(at(2027, 2, 28)), at(2028, 2, 28));
}

TEST(Dates, NowIsInThisEraAndTheYearStaysPut) {
    const auto year = dates::year(dates::now());
    ASSERT_TRUE(year);
    EXPECT_GE(*year, 2024);
    EXPECT_EQ(nowYear(), nowYear());
    // A difference of one is allowed, so a new year starting between the two readings does not
    // fail the test.
    EXPECT_LE(std::abs(nowYear() - *year), 1);
}

} // namespace
} // namespace quillbox::dates_test

/*
 * Runs csv(), usd() and dayString() over tables of inputs and exact expected texts. Each table
 * mixes ordinary values with the edges: an empty row, the smallest 64-bit amount, and instants
 * outside the supported years.
 */
#include "exchange/format.h"
#include "model/dates.h"

#include <gtest/gtest.h>

#include <limits>

namespace quillbox::format_test {
namespace {

TEST(Csv, QuotesEveryFieldAndGuardsFormulas) {
    struct Case {
        std::vector<std::string> fields;
        const char* row;
    };
    // The apostrophe goes inside the quotes when the first character after any white space is =,
    // +, - or @. The hyphen in "Q1 - rent" comes later, so that field is unchanged.
    const Case cases[] = {
        {{"=SUM(A1)"}, "\"'=SUM(A1)\"\r\n"},
        {{" -5"}, "\"' -5\"\r\n"},
        {{"\n\t+1"}, "\"'\n\t+1\"\r\n"},
        {{"@cmd"}, "\"'@cmd\"\r\n"},
        {{"Q1 - rent"}, "\"Q1 - rent\"\r\n"},
        {{"-rent"}, "\"'-rent\"\r\n"},
        // A combining mark after the sign still makes a formula in spreadsheets.
        {{"=\u0301SUM(A1)"}, "\"'=\u0301SUM(A1)\"\r\n"},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\"\r\n"},
        {{"line one\nline two", "a\r\nb"}, "\"line one\nline two\",\"a\r\nb\"\r\n"},
        {{"", "x", ""}, "\"\",\"x\",\"\"\r\n"},
        {{"a,b", "c"}, "\"a,b\",\"c\"\r\n"},
        {{"   "}, "\"   \"\r\n"},
        {{}, "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(csv(c.fields), c.row);
    }
}

TEST(Usd, WholeDollarsAndTwoDigitCents) {
    struct Case {
        std::int64_t cents;
        const char* text;
    };
    // -5 / 100 is 0 in integer division, so the minus sign cannot come from the dollar part. The
    // minimum has no positive counterpart in 64 bits, so it cannot simply be negated.
    const Case cases[] = {{0, "0.00"},
                          {5, "0.05"},
                          {750, "7.50"},
                          {12550, "125.50"},
                          {999999999999, "9999999999.99"},
                          {-5, "-0.05"},
                          {std::numeric_limits<std::int64_t>::min(), "-92233720368547758.08"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cents);
        EXPECT_EQ(usd(c.cents), c.text);
    }
}

TEST(DayString, LocalDayInFixedDigits) {
    // Tests run in America/New_York: 23:30 on 7 March is already 8 March in UTC.
    auto lateEvening = dates::instant({2025, 3, 7, 23, 30, 0, 0});
    // Clocks go back that night, so 01:30 occurs twice; both instants fall on the same day.
    auto earlyMorning = dates::instant({2024, 11, 3, 1, 30, 0, 0});
    ASSERT_TRUE(lateEvening && earlyMorning);
    struct Case {
        Instant date;
        const char* pattern;
        const char* text;
    };
    const Case cases[] = {
        {*lateEvening, "yyyy-MM-dd", "2025-03-07"},
        {*lateEvening, "yyyyMMdd", "20250307"},
        {*lateEvening, "dd/MM/yyyy", "07/03/2025"},
        {*lateEvening, "yyyy'T'dd", "2025T07"},
        {*earlyMorning, "yyyy-MM-dd", "2024-11-03"},
        // Years 1 to 9999 have a day; nothing else does.
        {1e15, "yyyy-MM-dd", ""},
        {-1e15, "yyyy-MM-dd", ""},
        {std::numeric_limits<double>::quiet_NaN(), "yyyy-MM-dd", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(dayString(c.date, c.pattern), c.text);
    }
}

} // namespace
} // namespace quillbox::format_test

/*
 * Checks the yearly figures of a firm against the totals and report that the firm computes itself,
 * and then the comparison of two years. One mixed set of records feeds both tests, with amounts in
 * cents and different enough that a misplaced record shows up in a sum. The first test proves that
 * months and categories each add up to the same total, the second that the comparison gives the
 * expected rows in the expected order.
 */
#include "model/dates.h"
#include "model/figures.h"

#include <gtest/gtest.h>

namespace quillbox::figures_test {
namespace {

// The tax year and the posting day are separate arguments, so a record can be posted outside the
// year it counts for.
Record money(Mode mode, std::int64_t year, std::int64_t cents, CategoryTerm category,
             std::optional<Instant> posted, bool archived = false) {
    Record record;
    record.title = "Entry";
    record.mode = mode;
    record.year = year;
    record.cents = cents;
    record.category = std::move(category);
    record.posted = posted;
    record.archived = archived;
    return record;
}

// The result is dereferenced unchecked, so the arguments must name a real local time. The hour
// defaults to noon, away from both ends of the day; records that probe a month's edge pass 0 or
// 23.
Instant at(std::int64_t year, int month, int day, int hour = 12) {
    return *dates::instant({year, month, day, hour, 0, 0, 0});
}

// Records of every kind the year's rule separates: archived, permanent, the
// edges of months in local time, a day outside the tax year, no day, a
// category the program does not know, a Record-treatment document.
Firm mixed() {
    Firm firm;
    firm.records = {
        money(Mode::income, 2025, 10'000, Category::invoices, at(2025, 1, 1, 0)),
        money(Mode::income, 2025, 2'500, Category::invoices, at(2025, 1, 31, 23)),
        money(Mode::expense, 2025, 700, Category::receipts, at(2025, 2, 1, 0)),
        money(Mode::expense, 2025, 1'234, Category::receipts, at(2025, 12, 31, 23)),
        money(Mode::income, 2025, 55, CategoryTerm::fromToken("Grants"), std::nullopt),
        money(Mode::expense, 2025, 99, Category::payroll, at(2024, 12, 30)), // December
        money(Mode::income, 2025, 40'000, Category::invoices, at(2025, 6, 1), true),
        money(Mode::income, 0, 300, Category::other, at(2025, 7, 4)), // permanent
        money(Mode::record, 2025, 0, Category::formation, std::nullopt),
        money(Mode::expense, 2024, 8'000, Category::contractors, at(2024, 3, 3)),
        money(Mode::income, 2024, 1'000, Category::invoices, at(2024, 3, 3)),
    };
    return firm;
}

TEST(Figures, EqualFirmTotalAndAddUpByMonthAndCategory) {
    const Firm firm = mixed();
    // No record belongs to 2023 itself, so that pass covers a year with nothing but the permanent
    // record to draw on.
    for (const std::int64_t year : {2023, 2024, 2025}) {
        SCOPED_TRACE(year);
        // The variable hides the function of the same name from its own declaration on, so the
        // call has to be qualified.
        const Figures figures = quillbox::figures(firm, year);
        EXPECT_EQ(figures.total.income, firm.total(Mode::income, year));
        EXPECT_EQ(figures.total.expenses, firm.total(Mode::expense, year));
        EXPECT_EQ(figures.records, firm.report(year).size());
        // The sum starts from the undated flow because a record without a day is in no month;
        // without it, 2025 would fall 55 short.
        Flow months = figures.undated;
        for (const Flow& month : figures.months) {
            months.income += month.income;
            months.expenses += month.expenses;
        }
        EXPECT_EQ(months.income, figures.total.income);
        EXPECT_EQ(months.expenses, figures.total.expenses);
        // There is no such remainder for categories: the parts alone must reach the total,
        // including the one for the unknown Grants.
        Flow categories;
        for (const auto& part : figures.categories) {
            categories.income += part.flow.income;
            categories.expenses += part.flow.expenses;
        }
        EXPECT_EQ(categories.income, figures.total.income);
        EXPECT_EQ(categories.expenses, figures.total.expenses);
    }
    const Figures year = figures(firm, 2025);
    EXPECT_EQ(year.months[0].income, 12'500); // both ends of January, local time
    EXPECT_EQ(year.months[1].expenses, 700);
    // The 99 was posted on 30 December 2024 but counts for 2025, so it joins December by its month
    // alone: 1'333 in all.
    EXPECT_EQ(year.months[11].expenses, 1'234 + 99);
    // Months are indexed from zero, so 6 is July, where the permanent record was posted.
    EXPECT_EQ(year.months[6].income, 300);
    EXPECT_EQ(year.undated.income, 55);
    // Income of 12'855 less expenses of 2'033 leaves 10'822; the archived 40'000 is in neither.
    EXPECT_EQ(year.total.net(), 10'000 + 2'500 + 55 + 300 - 700 - 1'234 - 99);
}

TEST(Figures, CompareRowsPerCategoryAndTreatmentInPickerOrder) {
    const Firm firm = mixed();
    const std::vector<Change> rows = compare(figures(firm, 2025), figures(firm, 2024));
    struct Row {
        std::string_view category;
        Mode mode;
        std::int64_t cents;
        std::int64_t lastYear;
    };
    // A category gets a row when either year has an amount, so Contractors appears with 0 against
    // 8'000. Other holds 300 on both sides, since the permanent record counts in each year, and
    // keeps its row although nothing changed. The formation document carries no amount and gets
    // none. The unknown Grants comes last.
    const Row expected[] = {
        {"Receipts", Mode::expense, 1'934, 0}, {"Invoices", Mode::income, 12'500, 1'000},
        {"Payroll", Mode::expense, 99, 0},     {"Contractors", Mode::expense, 0, 8'000},
        {"Other", Mode::income, 300, 300},     {"Grants", Mode::income, 55, 0},
    };
    // Stops here on a mismatch, because the loop uses the index of rows to read expected as well.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].category.token(), expected[i].category);
        EXPECT_EQ(rows[i].mode, expected[i].mode);
        EXPECT_EQ(rows[i].cents, expected[i].cents);
        EXPECT_EQ(rows[i].lastYear, expected[i].lastYear);
        EXPECT_EQ(rows[i].change(), expected[i].cents - expected[i].lastYear);
    }
    // Two years without records give no rows at all, not a list of zeros.
    EXPECT_TRUE(compare(figures(Firm{}, 2025), figures(Firm{}, 2024)).empty());
}

} // namespace
} // namespace quillbox::figures_test

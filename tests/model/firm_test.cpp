/*
 * Builds small businesses in memory and holds them to three rules: which checklist a new one
 * starts with, which records a year's report and totals take in, and what finish does to a task.
 * The finish tests share one path: withSteps swaps the starting checklist for chosen tasks, finish
 * gets a task's id, and the list is checked for the flipped done flag and for a successor at its
 * end. Dates made with at depend on the current time zone.
 */
#include "model/firm.h"
#include "model/vocabulary.h"
#include "zone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace quillbox::firm_test {
namespace {

using testing::at;

// The list is eight common tasks, then the structure's own, then three closing ones: a corporation
// has 8 + 2 + 3 = 13, Structure::other 8 + 0 + 3 = 11. A text that is not an exact token, such as
// "corporation" in lower case or with a trailing space, gets the same 11.
TEST(Firm, StartsWithTheChecklistOfItsStructure) {
    struct Case {
        StructureTerm structure;
        std::size_t count;
        std::vector<std::string> own; // the structure's tasks, 9th and on
    };
    const Case cases[] = {
        {Structure::singleMemberLlc,
         13,
         {"Keep the operating agreement and owner contributions",
          "Confirm tax classification and estimated payments"}},
        {Structure::multiMemberLlc,
         13,
         {"Document ownership, contributions and voting rules",
          "Confirm allocations, K-1s and estimated payments"}},
        {Structure::corporation,
         13,
         {"Keep bylaws, minutes and share ledger", "Verify officer payroll and tax elections"}},
        {Structure::soleProprietorship, 12, {"Check assumed name and self-employment taxes"}},
        {Structure::partnership, 12, {"Save signed partnership terms and capital records"}},
        {Structure::seriesLlc, 12, {"Verify designations and separate records for each series"}},
        {Structure::other, 11, {}},
        {StructureTerm::fromToken("corporation"), 11, {}},
        {StructureTerm::fromToken("Corporation "), 11, {}},
        {StructureTerm::fromToken(""), 11, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.structure.token()));
        const Firm firm = Firm::init("Acme", c.structure, "Reno, NV");
        EXPECT_EQ(firm.name, "Acme");
        EXPECT_EQ(firm.structure, c.structure);
        EXPECT_EQ(firm.location, "Reno, NV");
        EXPECT_TRUE(firm.records.empty());
        EXPECT_EQ(firm.version, 1);
        ASSERT_EQ(firm.steps.size(), c.count);
        EXPECT_EQ(firm.steps[0].title, "Confirm local zoning and permits");
        EXPECT_EQ(firm.steps[7].title, "Set tax deadlines with the preparer");
        for (std::size_t i = 0; i < c.own.size(); ++i) {
            EXPECT_EQ(firm.steps[8 + i].title, c.own[i]);
        }
        EXPECT_EQ(firm.steps[c.count - 3].title, "Reconcile statements and receipts");
        EXPECT_EQ(firm.steps[c.count - 2].title,
                  "Review payroll and contractor forms if applicable");
        EXPECT_EQ(firm.steps.back().title, "Review year-end records and due dates with preparer");
        for (const auto& step : firm.steps) {
            EXPECT_FALSE(step.due);
            EXPECT_FALSE(step.repeatYearly);
            EXPECT_FALSE(step.done);
        }
    }
}

// Equal arguments must still give distinct ids. The set drops repeats, so its size reaches 2 + 13
// + 13 = 28 only if no business or task shares an id with another.
TEST(Firm, EveryNewBusinessAndTaskHasItsOwnId) {
    const Firm a = Firm::init("Same", Structure::corporation, "");
    const Firm b = Firm::init("Same", Structure::corporation, "");
    EXPECT_NE(a.id, b.id);
    std::set<std::string> ids{a.id.text(), b.id.text()};
    for (const Firm* firm : {&a, &b}) {
        for (const auto& step : firm->steps) {
            ids.insert(step.id.text());
        }
    }
    EXPECT_EQ(ids.size(), 2 + a.steps.size() + b.steps.size());
}

Record entry(const char* title, std::int64_t year, Mode mode, std::int64_t cents,
             bool archived = false) {
    return Record{.title = title,
                  .category = Category::other,
                  .year = year,
                  .note = "",
                  .mode = mode,
                  .cents = cents,
                  .filename = "",
                  .hash = "",
                  .archived = archived,
                  .posted = std::nullopt,
                  .statement = std::nullopt};
}

std::vector<std::string> titles(const std::vector<Record>& records) {
    std::vector<std::string> out;
    for (const auto& r : records) {
        out.push_back(r.title);
    }
    return out;
}

// The report takes the records of the year and those of year 0, leaves out archived ones of both
// kinds, and keeps the stored order: for 2025 the charter of year 0 stays between two sales
// instead of being sorted by year or title.
TEST(Firm, ReportAndTotalsCountOnlyTheYear) {
    Firm firm = Firm::init("Acme", Structure::other, "");
    firm.records = {entry("sale 2025", 2025, Mode::income, 1000),
                    entry("charter", 0, Mode::record, 0),
                    entry("old sale", 2024, Mode::income, 50),
                    entry("archived sale", 2025, Mode::income, 7, true),
                    entry("rent", 2025, Mode::expense, 300),
                    entry("second sale", 2025, Mode::income, 25),
                    entry("archived charter", 0, Mode::record, 0, true)};
    using List = std::vector<std::string>;
    EXPECT_EQ(titles(firm.report(2025)), (List{"sale 2025", "charter", "rent", "second sale"}));
    EXPECT_EQ(titles(firm.report(2024)), (List{"charter", "old sale"}));
    EXPECT_EQ(titles(firm.report(1999)), (List{"charter"}));
    EXPECT_TRUE(Firm::init("Empty", Structure::other, "").report(2025).empty());

    struct Case {
        Mode mode;
        std::int64_t year;
        std::int64_t total;
    };
    // Income for 2025 is 1000 + 25 = 1025 cents; the archived 7 and the 50 of 2024 stay out. A
    // year without a matching record gives 0.
    const Case cases[] = {{Mode::income, 2025, 1025},
                          {Mode::expense, 2025, 300},
                          {Mode::income, 2024, 50},
                          {Mode::income, 2023, 0},
                          {Mode::record, 2025, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(token(c.mode)) + " " + std::to_string(c.year));
        EXPECT_EQ(firm.total(c.mode, c.year), c.total);
    }
}

// ------------------------------------------------------------ finishing tasks

Firm withSteps(std::vector<Step> steps) {
    // The eleven tasks that init adds are replaced whole, so indexes in the tests count only the
    // given steps.
    Firm firm = Firm::init("Acme", Structure::other, "");
    firm.steps = std::move(steps);
    return firm;
}

// Finishing a yearly task marks it done, keeps its due date and appends a task due one calendar
// year later, with a new id and not done. 29 February 2028 has no match in 2029, so it moves back
// to the 28th at the same 9:30.
TEST(Finish, AYearlyTaskGetsItsNextOccurrence) {
    struct Case {
        const char* name;
        Instant due;
        Instant next;
    };
    const Case cases[] = {
        {"15 April at midnight", at(2025, 4, 15), at(2026, 4, 15)},
        {"29 February", at(2028, 2, 29, 9, 30), at(2029, 2, 28, 9, 30)},
        {"the fraction of a second", at(2025, 6, 1, 17, 45, 12, 0.75),
         at(2026, 6, 1, 17, 45, 12, 0.75)},
        {"the last day of the year", at(2025, 12, 31, 23, 59, 59), at(2026, 12, 31, 23, 59, 59)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Firm firm = withSteps({Step{.title = "Estimate", .due = {}},
                               Step{.title = "File taxes", .due = c.due, .repeatYearly = true}});
        const Uuid first = firm.steps[1].id;
        firm.finish(first);
        ASSERT_EQ(firm.steps.size(), 3u);
        EXPECT_TRUE(firm.steps[1].done);
        EXPECT_EQ(firm.steps[1].due, c.due);
        // Taken only after finish, since appending to the vector may move its elements and leave
        // an earlier reference dangling.
        const Step& next = firm.steps[2];
        EXPECT_EQ(next.title, "File taxes");
        EXPECT_EQ(next.due, c.next);
        EXPECT_TRUE(next.repeatYearly);
        EXPECT_FALSE(next.done);
        EXPECT_NE(next.id, first);
        EXPECT_FALSE(firm.steps[0].done);
    }
}

// The successor keeps the clock time, not the elapsed seconds. Noon on 8 March is 17:00 UTC in
// 2025 but 16:00 UTC in 2026, so the gap is 365 days less one hour. The clock skips 2:30 on that
// day in 2026, and it becomes 3:30 summer time; both are 7:30 UTC, so the gap is exactly 365 days.
TEST(Finish, KeepsTheLocalTimeAcrossADaylightSavingChange) {
    // Must come before at and dates::local are used and live until the end of the test, because
    // the expected local times hold only in this zone.
    const testing::Zone zone("America/New_York");
    struct Case {
        const char* name;
        Instant due;
        double hours; // from the due instant to the next one, minus 365 days
        int hour;
        int minute;
    };
    const Case cases[] = {
        // 8 March 2026 is the day clocks go forward.
        {"noon", 763135200 + 3 * 3600, -1, 12, 0},
        {"a time that does not exist next year", 763135200 - 6 * 3600 - 1800, 0, 3, 30},
    };
    // Ties the literal in the table to 9:00 local time: 8832 days from 1 January 2001 are
    // 763084800 seconds, and 14 hours add 50400.
    EXPECT_EQ(at(2025, 3, 8, 9), 763135200); // 14:00 UTC
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Firm firm = withSteps({Step{.title = "Renew", .due = c.due, .repeatYearly = true}});
        firm.finish(firm.steps[0].id);
        ASSERT_EQ(firm.steps.size(), 2u);
        ASSERT_TRUE(firm.steps[1].due);
        EXPECT_EQ(*firm.steps[1].due - c.due, 365 * 86400 + c.hours * 3600);
        const auto local = dates::local(*firm.steps[1].due);
        ASSERT_TRUE(local);
        EXPECT_EQ(local->year, 2026);
        EXPECT_EQ(local->month, 3);
        EXPECT_EQ(local->day, 8);
        EXPECT_EQ(local->hour, c.hour);
        EXPECT_EQ(local->minute, c.minute);
    }
}

// Each of these tasks lacks something a successor needs: the yearly flag, a due date, or a date
// whose next year can be worked out. Calling finish must still toggle done both ways and leave the
// list at one task.
TEST(Finish, OnlyFlipsWhenNothingRepeats) {
    struct Case {
        const char* name;
        Step step;
    };
    const Case cases[] = {
        {"not yearly", Step{.title = "Once", .due = at(2025, 4, 15)}},
        {"no due date", Step{.title = "Yearly", .due = {}, .repeatYearly = true}},
        {"no day after the year 9999",
         Step{.title = "Far", .due = at(9999, 6, 1), .repeatYearly = true}},
        {"no day at all", Step{.title = "Huge", .due = 1e300, .repeatYearly = true}},
        {"not a number", Step{.title = "NaN", .due = NAN, .repeatYearly = true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Firm firm = withSteps({c.step});
        firm.finish(c.step.id);
        ASSERT_EQ(firm.steps.size(), 1u);
        EXPECT_TRUE(firm.steps[0].done);
        firm.finish(c.step.id);
        EXPECT_FALSE(firm.steps[0].done);
    }
}

// The second call clears done but leaves the 2026 task in place. The third sets done again and
// finds that task already there, so the list stays at two. Finishing the 2026 task itself then
// adds the one for 2027.
TEST(Finish, CheckingOffAgainAddsNoSecondSuccessor) {
    Firm firm = withSteps({Step{.title = "File", .due = at(2025, 4, 15), .repeatYearly = true}});
    const Uuid id = firm.steps[0].id;
    firm.finish(id);
    firm.finish(id); // un-checking removes nothing
    ASSERT_EQ(firm.steps.size(), 2u);
    EXPECT_FALSE(firm.steps[0].done);
    firm.finish(id);
    ASSERT_EQ(firm.steps.size(), 2u);
    EXPECT_TRUE(firm.steps[0].done);
    EXPECT_FALSE(firm.steps[1].done);
    firm.finish(firm.steps[1].id);
    ASSERT_EQ(firm.steps.size(), 3u);
    EXPECT_EQ(firm.steps[2].due, at(2027, 4, 15));
}

// No successor is added when a task already has its exact instant and a canonically equal title,
// whether or not that task is done or yearly. A difference of one second or of one letter's case
// is enough for the successor to be added.
TEST(Finish, AnEqualTaskAtTheNextInstantBlocksTheSuccessor) {
    const Instant due = at(2025, 4, 15, 9);
    const Instant next = at(2026, 4, 15, 9);
    struct Case {
        const char* name;
        Step existing;
        bool added;
    };
    const Case cases[] = {
        {"same title and instant", Step{.title = "Caf\u00e9 permit", .due = next}, false},
        {"canonically equal title", Step{.title = "Cafe\u0301 permit", .due = next}, false},
        {"done and not yearly", Step{.title = "Caf\u00e9 permit", .due = next, .done = true},
         false},
        {"one second later", Step{.title = "Caf\u00e9 permit", .due = next + 1}, true},
        {"another time of the day", Step{.title = "Caf\u00e9 permit", .due = at(2026, 4, 15, 10)},
         true},
        {"another case", Step{.title = "caf\u00e9 permit", .due = next}, true},
        {"no due date", Step{.title = "Caf\u00e9 permit", .due = {}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Firm firm = withSteps(
            {c.existing, Step{.title = "Caf\u00e9 permit", .due = due, .repeatYearly = true}});
        firm.finish(firm.steps[1].id);
        EXPECT_TRUE(firm.steps[1].done);
        EXPECT_EQ(firm.steps.size(), c.added ? 3u : 2u);
    }
}

// An unknown id changes nothing, even in an empty list. If two tasks share an id, only the earlier
// one flips.
TEST(Finish, FindsOnlyTheFirstTaskWithTheId) {
    Firm empty = withSteps({});
    empty.finish(Uuid::random());
    EXPECT_TRUE(empty.steps.empty());

    Firm firm = withSteps({Step{.title = "A", .due = {}}, Step{.title = "B", .due = {}}});
    firm.finish(Uuid::random());
    EXPECT_FALSE(firm.steps[0].done);
    EXPECT_FALSE(firm.steps[1].done);

    firm.steps[1].id = firm.steps[0].id;
    firm.finish(firm.steps[0].id);
    EXPECT_TRUE(firm.steps[0].done);
    EXPECT_FALSE(firm.steps[1].done);
}

} // namespace
} // namespace quillbox::firm_test

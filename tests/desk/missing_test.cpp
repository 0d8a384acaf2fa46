// What the packet of a year still lacks: entries without a document, tasks
// past due and categories that went quiet, with permanent records counted in
// every year.

#include "desk/missing.h"
#include "model/dates.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quillbox::testing::missing_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Kind = Gap::Kind;

Instant at(std::int64_t year, int month, int day, int hour = 12) {
    return *dates::instant({year, month, day, hour, 0, 0, 0});
}

Record rec(std::string title, CategoryTerm category, std::int64_t year, Mode mode,
           std::string filename = {}) {
    Record record;
    record.title = std::move(title);
    record.category = std::move(category);
    record.year = year;
    record.mode = mode;
    record.cents = record.mode == Mode::record ? 0 : 1200;
    if (!filename.empty()) {
        record.filename = std::move(filename);
        record.hash = std::string(64, 'a');
    }
    return record;
}

Step task(std::string title, std::optional<Instant> due, bool done = false) {
    Step step;
    step.title = std::move(title);
    step.due = due;
    step.done = done;
    return step;
}

struct Line {
    Kind kind;
    std::string text;
    auto operator<=>(const Line&) const = default;
};
void PrintTo(const Line& line, std::ostream* out) {
    *out << static_cast<int>(line.kind) << " " << line.text;
}

std::vector<Line> lines(const std::vector<Gap>& found) {
    std::vector<Line> out;
    for (const auto& gap : found)
        out.push_back({gap.kind, gap.text});
    return out;
}

TEST(MissingForTheYear, ListsEachRuleInItsOrder) {
    Firm firm;
    firm.name = "Harbor Bakery";
    Record archived = rec("Old sale", Category::invoices, 2025, Mode::income);
    archived.archived = true;
    firm.records = {
        rec("Flour", Category::receipts, 2025, Mode::expense),            // no document
        rec("Oven", Category::receipts, 2025, Mode::expense, "oven.pdf"), // has its document
        rec("Market day", Category::other, 2025, Mode::income),           // no document
        rec("Idea", Category::other, 2025, Mode::record),                 // a note: no amount
        rec("Lease", Category::formation, 0, Mode::expense),              // permanent, no document
        archived,                                                         // archived: left out
        rec("Statement 1", Category::bankStatements, 2024, Mode::record, "1.pdf"),
        rec("Statement 2", Category::bankStatements, 2024, Mode::record, "2.pdf"),
        rec("Payroll", Category::payroll, 2024, Mode::expense, "p.pdf"),
        rec("Payroll", Category::payroll, 2025, Mode::expense, "p25.pdf"), // still there this year
        rec("Return", CategoryTerm::fromToken("Custom category"), 2024, Mode::record,
            "r.pdf"),                                                 // not in the table
        rec("Agreement", Category::taxIds, 0, Mode::record, "a.pdf"), // permanent: both years
    };
    firm.steps = {task("File the annual report", at(2026, 3, 1)),
                  task("Due today", at(2026, 3, 10, 8)), task("Done late", at(2026, 2, 1), true),
                  task("No date", std::nullopt), task("Pay estimated tax", at(2025, 12, 15))};
    const std::vector<Gap> found = gaps(firm, 2025, at(2026, 3, 10, 17));
    EXPECT_THAT(lines(found),
                ElementsAre(Line{Kind::document, "Flour"}, Line{Kind::document, "Market day"},
                            Line{Kind::document, "Lease"},
                            Line{Kind::overdue, "File the annual report"},
                            Line{Kind::overdue, "Pay estimated tax"},
                            Line{Kind::category, "Bank statements: 2 last year, none this year"},
                            Line{Kind::category, "Custom category: 1 last year, none this year"}));
    EXPECT_EQ(found[0].id, firm.records[0].id);
    EXPECT_EQ(found[0].note, "No document");
    EXPECT_EQ(found[3].id, firm.steps[0].id);
    EXPECT_EQ(found[3].note, "Overdue");
    EXPECT_THAT(found[5].note, IsEmpty());
    EXPECT_TRUE(found[0].attach);
    EXPECT_FALSE(found[3].attach);
}

TEST(MissingForTheYear, AnEmptyYearAndAnEmptyBusinessLackNothing) {
    Firm firm;
    EXPECT_THAT(gaps(firm, 2025, at(2025, 6, 1)), IsEmpty());
    // Only permanent records: they count in both years, so nothing went quiet.
    firm.records = {rec("Agreement", Category::formation, 0, Mode::record, "a.pdf")};
    EXPECT_THAT(gaps(firm, 2031, at(2025, 6, 1)), IsEmpty());
    // A year after a busy one: every category of that year is named.
    firm.records.push_back(rec("Statement", Category::bankStatements, 2030, Mode::record, "s.pdf"));
    EXPECT_THAT(lines(gaps(firm, 2031, at(2025, 6, 1))),
                ElementsAre(Line{Kind::category, "Bank statements: 1 last year, none this year"}));
}

// Entries made from a statement: income is proven by the kept statement and
// not listed; a payment is listed as a bank line without its receipt. A
// statement that is not (or no longer) kept proves nothing.
TEST(MissingForTheYear, AKeptStatementProvesIncomeButNotWhatAPaymentBought) {
    Firm firm;
    const Record kept = rec("Checking 2026-03", Category::bankStatements, 2026, Mode::record,
                            "Checking 2026-03.ofx");
    auto from = [](Record entry, const Uuid& statement) {
        entry.statement = statement;
        return entry;
    };
    firm.records = {
        kept,
        from(rec("Deposit", Category::invoices, 2026, Mode::income), kept.id),
        from(rec("Office Depot", Category::receipts, 2026, Mode::expense), kept.id),
        from(rec("Gone statement", Category::invoices, 2026, Mode::income), Uuid::random()),
        from(rec("Proven", Category::receipts, 2026, Mode::expense, "receipt.pdf"), kept.id),
        rec("By hand", Category::invoices, 2026, Mode::income),
    };
    const std::vector<Gap> found = gaps(firm, 2026, at(2026, 4, 1));
    EXPECT_THAT(lines(found), ElementsAre(Line{Kind::document, "Office Depot"},
                                          Line{Kind::document, "Gone statement"},
                                          Line{Kind::document, "By hand"}));
    EXPECT_EQ(found[0].note, "Bank line without a receipt");
    EXPECT_EQ(found[1].note, "No document");
    EXPECT_EQ(found[2].note, "No document");
    for (const Gap& gap : found) {
        EXPECT_TRUE(gap.attach);
    }
}

} // namespace
} // namespace quillbox::testing::missing_test

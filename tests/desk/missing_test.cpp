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

Record rec(std::string title, std::string category, std::int64_t year, std::string mode,
           std::string filename = {}) {
    Record record;
    record.title = std::move(title);
    record.category = std::move(category);
    record.year = year;
    record.mode = std::move(mode);
    record.cents = record.mode == "Record" ? 0 : 1200;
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
    Record archived = rec("Old sale", "Invoices", 2025, "Income");
    archived.archived = true;
    firm.records = {
        rec("Flour", "Receipts", 2025, "Expense"),            // no document
        rec("Oven", "Receipts", 2025, "Expense", "oven.pdf"), // has its document
        rec("Market day", "Other", 2025, "Income"),           // no document
        rec("Idea", "Other", 2025, "Record"),                 // a note: no amount
        rec("Lease", "Formation", 0, "Expense"),              // permanent, no document
        archived,                                             // archived: left out
        rec("Statement 1", "Bank statements", 2024, "Record", "1.pdf"),
        rec("Statement 2", "Bank statements", 2024, "Record", "2.pdf"),
        rec("Payroll", "Payroll", 2024, "Expense", "p.pdf"),
        rec("Payroll", "Payroll", 2025, "Expense", "p25.pdf"),         // still there this year
        rec("Return", "Custom category", 2024, "Record", "r.pdf"),     // not in the table
        rec("Agreement", "Tax IDs & elections", 0, "Record", "a.pdf"), // permanent: both years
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
}

TEST(MissingForTheYear, AnEmptyYearAndAnEmptyBusinessLackNothing) {
    Firm firm;
    EXPECT_THAT(gaps(firm, 2025, at(2025, 6, 1)), IsEmpty());
    // Only permanent records: they count in both years, so nothing went quiet.
    firm.records = {rec("Agreement", "Formation", 0, "Record", "a.pdf")};
    EXPECT_THAT(gaps(firm, 2031, at(2025, 6, 1)), IsEmpty());
    // A year after a busy one: every category of that year is named.
    firm.records.push_back(rec("Statement", "Bank statements", 2030, "Record", "s.pdf"));
    EXPECT_THAT(lines(gaps(firm, 2031, at(2025, 6, 1))),
                ElementsAre(Line{Kind::category, "Bank statements: 1 last year, none this year"}));
}

} // namespace
} // namespace quillbox::testing::missing_test

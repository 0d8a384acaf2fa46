// The figures of the overview and of the tax packet page: the selected
// year's entries, income and expenses.

#include "shell_support.h"
#include "support/desk_door.h"
#include "ui/summary.h"
#include "ui_test.h"

#include <QLabel>

namespace test_overview {

using namespace quillbox;
using namespace quillbox::test;

namespace {

// Builds on entry() and then sets the two fields it does not take. The amount is in whole cents,
// so 12'550 means $125.50.
Record money(std::string title, Mode mode, std::int64_t year, std::int64_t cents,
             bool archived = false) {
    Record record = entry(std::move(title), Category::receipts, year, archived);
    record.mode = mode;
    record.cents = cents;
    return record;
}

// The value shown on the metric card called `name` of the figures the page shows.
QString metric(const Shell& shell, const char* name) {
    // The window can hold more than one Summary, so the cards are looked up by object name inside
    // the visible one. A hidden page's figures are never read.
    for (const auto* summary : shell.window->findChildren<ui::Summary*>()) {
        if (summary->isVisible()) {
            return summary->findChild<QWidget*>(QString::fromUtf8(name))
                ->findChild<QLabel*>(QStringLiteral("metricValue"))
                ->text();
        }
    }
    // None of the expected figures equals this text, so a page without a visible summary fails the
    // comparison with a readable value.
    return QStringLiteral("no figures shown");
}

} // namespace

class OverviewTest final : public QObject {
    Q_OBJECT
private slots:
    void totalsCountEachTreatmentOfTheYear();
};

void OverviewTest::totalsCountEachTreatmentOfTheYear() {
    Firm firm = Firm::init("Harbor Books", Structure::partnership, "");
    firm.records = {
        money("Sale", Mode::income, 2025, 12'550),
        money("Second sale", Mode::income, 2025, 1),
        money("Flour", Mode::expense, 2025, 750),
        money("Oven", Mode::expense, 2025, 200'000),
        money("Refunded sale", Mode::income, 2025, 99'999, true), // archived: left out
        money("Old rent", Mode::expense, 2024, 4'000),            // another year
        money("Old sale", Mode::income, 2024, 300),
        entry("Articles", Category::formation, 0), // permanent: counts as an entry
        entry("Lease", Category::formation, 2025),
    };
    // For 2025 the income is 12'550 + 1 = 12'551 cents and the expenses are 750 + 200'000 =
    // 200'750 cents. Its six entries are four amounts, the lease and the permanent Articles.
    // Articles, with year 0, also counts in 2024 and is the single entry of 2023, a year without
    // records of its own.
    const struct {
        std::int64_t year;
        const char* entries;
        const char* income;
        const char* expenses;
    } cases[] = {
        {2025, "6", "$125.51", "$2,007.50"},
        {2024, "3", "$3.00", "$40.00"},
        {2023, "1", "$0.00", "$0.00"},
    };
    Shell shell;
    shell.open();
    // Both pages are held to the same table, so their figures cannot drift apart.
    for (const Page page : {Page::home, Page::tax}) {
        for (const auto& c : cases) {
            // The state is written directly through DeskDoor, so notify() has to come last, once
            // firm, year and page all fit together.
            DeskDoor::setFirms(*shell.desk, {firm});
            DeskDoor::state(*shell.desk).pos = 0;
            DeskDoor::state(*shell.desk).year = c.year;
            DeskDoor::state(*shell.desk).page = page;
            DeskDoor::notify(*shell.desk);
            QCOMPARE(metric(shell, "metric-Entries"), QString::fromUtf8(c.entries));
            QCOMPARE(metric(shell, "metric-Income"), QString::fromUtf8(c.income));
            QCOMPARE(metric(shell, "metric-Expenses"), QString::fromUtf8(c.expenses));
        }
    }
}

QUILLBOX_UI_TEST(overview, OverviewTest)

} // namespace test_overview
#include "test_overview.moc"

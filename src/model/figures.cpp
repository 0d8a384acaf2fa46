/*
 * Sums one year of a business's records into flows of income and expenses, and sets two such years
 * side by side. A single pass hands each income or expense entry to the total, to one month or the
 * undated part, and to one category, so the parts add up to the total. Known categories are
 * tallied by their rank, and the comparison sorts by that same rank, so both list them in one
 * order.
 */
#include "model/figures.h"

#include "model/dates.h"

#include <algorithm>

namespace quillbox {

// Entries are counted apart from cents, so a flow whose only entry is 0 cents is still not empty.
// A record of another mode changes nothing.
void Flow::add(const Record& record) {
    if (record.mode == Mode::income) {
        income += record.cents;
        ++incomeEntries;
    } else if (record.mode == Mode::expense) {
        expenses += record.cents;
        ++expenseEntries;
    }
}

namespace {

// Where a category stands in the order of the figures: the known ones by the
// pickers' order, the others after them.
std::size_t rank(const CategoryTerm& category) {
    const auto known = category.known();
    if (!known) {
        return all<Category>().size();
    }
    static constexpr auto order = all<Category>();
    return static_cast<std::size_t>(std::find(order.begin(), order.end(), *known) - order.begin());
}

// Known categories differ in rank, so the token decides only among the others, which share the
// last rank.
bool ordered(const CategoryTerm& a, const CategoryTerm& b) {
    const std::size_t ra = rank(a);
    const std::size_t rb = rank(b);
    return ra != rb ? ra < rb : a.token() < b.token();
}

// The local month starts of `year` and the start of the next year, so that
// a day of the year finds its month without a calendar conversion.
struct Months {
    // Thirteen starts for twelve months: the last one closes December and is itself outside the
    // year.
    std::array<Instant, 13> starts{};
    bool known = true;

    explicit Months(std::int64_t year) {
        for (int m = 0; m < 13; ++m) {
            const dates::Civil civil{m < 12 ? year : year + 1, m < 12 ? m + 1 : 1, 1};
            const auto start = dates::instant(civil);
            if (!start) {
                known = false;
                return;
            }
            starts[static_cast<std::size_t>(m)] = *start;
        }
    }

    // 0..11, or -1 for an instant without a local day.
    int of(Instant posted) const {
        if (known && posted >= starts.front() && posted < starts.back()) {
            // The first start after `posted` is one past its month: the very start of February
            // gives 2 - 1 = 1. The check above keeps the result within 0..11.
            return static_cast<int>(std::upper_bound(starts.begin(), starts.end(), posted) -
                                    starts.begin()) -
                   1;
        }
        // Reached for a day outside the year, or for any day when a month start could not be
        // worked out.
        const auto civil = dates::local(posted);
        return civil ? civil->month - 1 : -1;
    }
};

} // namespace

Figures figures(const Firm& firm, std::int64_t year) {
    Figures out;
    out.year = year;
    const Months months(year);
    // Category totals by known category, and a short list of the others.
    std::array<Flow, all<Category>().size()> known{};
    std::vector<Figures::Part> others;
    for (const auto& record : firm.records) {
        if (!Firm::counts(record, year)) {
            continue;
        }
        ++out.records;
        // Leaving here also keeps an unlisted category that has only such records out of `others`,
        // which is not filtered for empty flows later.
        if (record.mode == Mode::record) {
            continue;
        }
        out.total.add(record);
        // A day that cannot be converted is treated like a missing one, so its cents still land in
        // `undated`.
        const int month = record.posted ? months.of(*record.posted) : -1;
        (month < 0 ? out.undated : out.months[static_cast<std::size_t>(month)]).add(record);
        const std::size_t at = rank(record.category);
        if (at < known.size()) {
            known[at].add(record);
            continue;
        }
        auto other = std::find_if(others.begin(), others.end(), [&](const Figures::Part& part) {
            return part.category == record.category;
        });
        if (other == others.end()) {
            others.push_back({record.category, {}});
            // push_back may move the list, so the iterator is taken afresh.
            other = others.end() - 1;
        }
        other->flow.add(record);
    }
    for (std::size_t i = 0; i < known.size(); ++i) {
        if (!known[i].empty()) {
            out.categories.push_back({all<Category>()[i], known[i]});
        }
    }
    std::sort(others.begin(), others.end(), [](const Figures::Part& a, const Figures::Part& b) {
        return a.category.token() < b.category.token();
    });
    out.categories.insert(out.categories.end(), others.begin(), others.end());
    return out;
}

std::vector<Change> compare(const Figures& now, const Figures& before) {
    std::vector<CategoryTerm> categories;
    for (const auto* figures : {&now, &before}) {
        for (const auto& part : figures->categories) {
            if (std::find(categories.begin(), categories.end(), part.category) ==
                categories.end()) {
                categories.push_back(part.category);
            }
        }
    }
    std::stable_sort(categories.begin(), categories.end(), ordered);
    const auto flowOf = [](const Figures& figures, const CategoryTerm& category) {
        for (const auto& part : figures.categories) {
            if (part.category == category) {
                return part.flow;
            }
        }
        return Flow{};
    };
    std::vector<Change> rows;
    for (const auto& category : categories) {
        const Flow a = flowOf(now, category);
        const Flow b = flowOf(before, category);
        // Entries decide, not cents: a category with 500 cents now and no entry before gives a row
        // of 500 against 0.
        if (a.incomeEntries > 0 || b.incomeEntries > 0) {
            rows.push_back({category, Mode::income, a.income, b.income});
        }
        if (a.expenseEntries > 0 || b.expenseEntries > 0) {
            rows.push_back({category, Mode::expense, a.expenses, b.expenses});
        }
    }
    return rows;
}

} // namespace quillbox

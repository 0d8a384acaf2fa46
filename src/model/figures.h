#pragma once

#include "model/firm.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillbox {

// Income and expenses of a part of a year, in cents.
struct Flow {
    std::int64_t income = 0;
    std::int64_t expenses = 0;
    std::size_t incomeEntries = 0;
    std::size_t expenseEntries = 0;

    std::int64_t net() const { return income - expenses; }
    bool empty() const { return incomeEntries == 0 && expenseEntries == 0; }
    void add(const Record& record);
    bool operator==(const Flow&) const = default;
};

// The figures of one year of a business, from the records that count for it
// (Firm::counts, the records of Firm::report) and nothing else: the total
// equals Firm::total, and the months with the undated part, as the
// categories, add up to it.
struct Figures {
    std::int64_t year = 0;
    std::size_t records = 0; // every record that counts, Record treatment included
    Flow total;
    // By the local month of the entry's day (January first). An entry's day
    // may lie outside its tax year; it counts in the month of that day.
    std::array<Flow, 12> months{};
    Flow undated; // entries without a day
    struct Part {
        CategoryTerm category;
        Flow flow;
    };
    // The categories with an income or expense entry, in the order of
    // all<Category>(), others after by token.
    std::vector<Part> categories;
};

// The figures of `year`. Never fails; a year without records has all zeros.
Figures figures(const Firm& firm, std::int64_t year);

// One row of the comparison with the year before: a category and treatment
// (Income or Expense) with an entry in either year.
struct Change {
    CategoryTerm category;
    Mode mode = Mode::income;
    std::int64_t cents = 0;    // this year
    std::int64_t lastYear = 0; // the year before
    std::int64_t change() const { return cents - lastYear; }
};

// The rows for `now` against `before`, by category in the order of
// Figures::categories (the categories of either year), income before expense.
std::vector<Change> compare(const Figures& now, const Figures& before);

} // namespace quillbox

#include "desk/missing.h"

#include "model/dates.h"
#include "model/tables.h"

#include <algorithm>
#include <map>

namespace quillbox {

std::vector<Gap> gaps(const Firm& firm, std::int64_t year, Instant now) {
    std::vector<Gap> found;
    const std::vector<Record> counted = firm.report(year);
    for (const auto& record : counted) {
        if (record.filename.empty() && (record.mode == "Income" || record.mode == "Expense")) {
            found.push_back({Gap::Kind::document, record.id, record.title, "No document"});
        }
    }
    if (const std::optional<Instant> today = dates::startOfDay(now)) {
        for (const auto& step : firm.steps) {
            if (!step.done && step.due && *step.due < *today) {
                found.push_back({Gap::Kind::overdue, step.id, step.title, "Overdue"});
            }
        }
    }
    std::map<std::string, std::size_t> before;
    for (const auto& record : firm.report(year - 1)) {
        ++before[record.category];
    }
    for (const auto& record : counted) {
        before.erase(record.category);
    }
    // The fixed categories in their order, then any other by name.
    std::vector<std::pair<std::string, std::size_t>> ordered;
    for (const auto category : categories) {
        const auto it = before.find(std::string(category));
        if (it != before.end()) {
            ordered.emplace_back(*it);
            before.erase(it);
        }
    }
    ordered.insert(ordered.end(), before.begin(), before.end());
    for (const auto& [category, count] : ordered) {
        found.push_back({Gap::Kind::category,
                         Uuid(),
                         category + ": " + std::to_string(count) + " last year, none this year",
                         {}});
    }
    return found;
}

} // namespace quillbox

#include "desk/missing.h"

#include "model/dates.h"

#include <algorithm>
#include <map>

namespace quillbox {

std::vector<Gap> gaps(const Firm& firm, std::int64_t year, Instant now) {
    std::vector<Gap> found;
    const std::vector<Record> counted = firm.report(year);
    for (const auto& record : counted) {
        if (record.filename.empty() && record.mode != Mode::record) {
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
    // By stored token: every category held once, whether known or not.
    std::map<std::string, std::pair<CategoryTerm, std::size_t>> before;
    for (const auto& record : firm.report(year - 1)) {
        auto& held = before[std::string(record.category.token())];
        held.first = record.category;
        ++held.second;
    }
    for (const auto& record : counted) {
        before.erase(std::string(record.category.token()));
    }
    // The fixed categories in their order, then any other by name.
    std::vector<std::pair<CategoryTerm, std::size_t>> ordered;
    for (const Category category : all<Category>()) {
        const auto it = before.find(std::string(token(category)));
        if (it != before.end()) {
            ordered.push_back(it->second);
            before.erase(it);
        }
    }
    for (const auto& [unknown, held] : before) {
        ordered.push_back(held);
    }
    for (const auto& [category, count] : ordered) {
        found.push_back({Gap::Kind::category,
                         Uuid(),
                         std::string(category.shown()) + ": " + std::to_string(count) +
                             " last year, none this year",
                         {}});
    }
    return found;
}

} // namespace quillbox

#include "desk/missing.h"

#include "desk/sentence.h"
#include "model/dates.h"

#include <QCoreApplication>

#include <algorithm>
#include <map>
#include <unordered_set>

namespace quillbox {

namespace {

bool counts(const Record& record, std::int64_t year) {
    return !record.archived && (record.year == year || record.year == permanentYear);
}

} // namespace

std::vector<Gap> gaps(const Firm& firm, std::int64_t year, Instant now) {
    std::vector<Gap> found;
    // The statements entries refer to, and of them those kept as documents:
    // few, so the records are walked twice rather than each id held.
    std::unordered_set<Uuid, UuidHash> named;
    for (const auto& record : firm.records) {
        if (record.statement && record.filename.empty() && counts(record, year)) {
            named.insert(*record.statement);
        }
    }
    std::unordered_set<Uuid, UuidHash> kept;
    if (!named.empty()) {
        for (const auto& record : firm.records) {
            if (!record.filename.empty() && named.contains(record.id)) {
                kept.insert(record.id);
            }
        }
    }
    const std::string noDocument =
        QCoreApplication::translate("Missing", "No document").toStdString();
    const std::string bankLine =
        QCoreApplication::translate("Missing", "Bank line without a receipt").toStdString();
    for (const auto& record : firm.records) {
        if (!record.filename.empty() || record.mode == Mode::record || !counts(record, year)) {
            continue;
        }
        const bool proven = record.statement && kept.contains(*record.statement);
        // A statement proves money that came in; for a payment it shows only
        // that it was made, not what it bought.
        if (proven && record.mode == Mode::income) {
            continue;
        }
        found.push_back(
            {Gap::Kind::document, record.id, record.title, proven ? bankLine : noDocument, true});
    }
    if (const std::optional<Instant> today = dates::startOfDay(now)) {
        for (const auto& step : firm.steps) {
            if (!step.done && step.due && *step.due < *today) {
                found.push_back({Gap::Kind::overdue, step.id, step.title,
                                 QCoreApplication::translate("Desk", "Overdue").toStdString()});
            }
        }
    }
    // By stored token: every category held once, whether known or not.
    std::map<std::string, std::pair<CategoryTerm, std::size_t>> before;
    for (const auto& record : firm.records) {
        if (counts(record, year - 1)) {
            auto& held = before[std::string(record.category.token())];
            held.first = record.category;
            ++held.second;
        }
    }
    for (const auto& record : firm.records) {
        if (counts(record, year)) {
            before.erase(std::string(record.category.token()));
        }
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
                         QCoreApplication::translate("Desk", "%1: %n last year, none this year",
                                                     nullptr, int(count))
                             .arg(QString::fromStdString(translated(category.shown())))
                             .toStdString(),
                         {},
                         false});
    }
    return found;
}

} // namespace quillbox

#include "model/firm.h"

#include "model/dates.h"
#include "model/text.h"

#include <array>
#include <utility>

namespace quillbox {

namespace {

constexpr std::array<std::string_view, 8> common{
    "Confirm local zoning and permits",
    "Save formation or trade name records",
    "Record ownership and signing authority",
    "Check EIN and state tax registrations",
    "Open separate business banking",
    "Verify licenses, insurance and renewals",
    "Confirm annual filing dates with the state",
    "Set tax deadlines with the preparer",
};

struct Row {
    Structure structure;
    std::array<std::string_view, 2> tasks; // an empty second title means one task
};

constexpr std::array<Row, 6> structures{{
    {Structure::singleMemberLlc,
     {"Keep the operating agreement and owner contributions",
      "Confirm tax classification and estimated payments"}},
    {Structure::multiMemberLlc,
     {"Document ownership, contributions and voting rules",
      "Confirm allocations, K-1s and estimated payments"}},
    {Structure::corporation,
     {"Keep bylaws, minutes and share ledger", "Verify officer payroll and tax elections"}},
    {Structure::soleProprietorship, {"Check assumed name and self-employment taxes", ""}},
    {Structure::partnership, {"Save signed partnership terms and capital records", ""}},
    {Structure::seriesLlc, {"Verify designations and separate records for each series", ""}},
}};

constexpr std::array<std::string_view, 3> closing{
    "Reconcile statements and receipts",
    "Review payroll and contractor forms if applicable",
    "Review year-end records and due dates with preparer",
};

} // namespace

Firm Firm::init(std::string name, StructureTerm structure, std::string location) {
    Firm firm;
    firm.id = Uuid::random();
    firm.name = std::move(name);
    firm.structure = std::move(structure);
    firm.location = std::move(location);
    auto add = [&](std::string_view title) {
        Step step;
        step.title = title;
        firm.steps.push_back(std::move(step));
    };
    firm.steps.reserve(common.size() + 2 + closing.size());
    for (const auto title : common) {
        add(title);
    }
    for (const auto& row : structures) {
        if (row.structure == firm.structure) {
            for (const auto title : row.tasks) {
                if (!title.empty()) {
                    add(title);
                }
            }
            break;
        }
    }
    for (const auto title : closing) {
        add(title);
    }
    return firm;
}

std::vector<Record> Firm::report(std::int64_t year) const {
    std::vector<Record> kept;
    for (const auto& record : records) {
        if (!record.archived && (record.year == year || record.year == permanentYear)) {
            kept.push_back(record);
        }
    }
    return kept;
}

std::int64_t Firm::total(Mode mode, std::int64_t year) const {
    std::int64_t sum = 0;
    // Walks the records as report(year) would keep them, without copying them.
    for (const auto& record : records) {
        if (!record.archived && (record.year == year || record.year == permanentYear) &&
            record.mode == mode) {
            sum += record.cents;
        }
    }
    return sum;
}

void Firm::finish(const Uuid& task) {
    std::size_t at = 0;
    while (at < steps.size() && steps[at].id != task) {
        ++at;
    }
    if (at == steps.size()) {
        return;
    }
    Step& step = steps[at];
    step.done = !step.done;
    if (!step.done || !step.repeatYearly || !step.due) {
        return;
    }
    const std::optional<Instant> next = dates::nextYear(*step.due);
    if (!next) {
        return;
    }
    for (const auto& other : steps) {
        if (other.due && *other.due == *next && text::canonicallyEqual(other.title, step.title)) {
            return;
        }
    }
    // The reference is not used past this point: push_back may move the list.
    Step successor;
    successor.title = step.title;
    successor.due = next;
    successor.repeatYearly = true;
    steps.push_back(std::move(successor));
}

} // namespace quillbox

/*
 * Sets up a new business with its starter checklist, picks and sums the records of a year, and
 * checks tasks off. The checklist is put together from three tables in a fixed order: the common
 * tasks, those of the structure, then the closing ones. Selecting and summing share one test for
 * what counts, so a sum agrees with the list for the same year.
 */
#include "model/firm.h"

#include "model/dates.h"
#include "model/sentence.h"
#include "model/text.h"

#include <array>
#include <utility>

namespace quillbox {

namespace {

// The starter checklist, in English; the desk writes a new business's tasks
// in the user's language.
constexpr std::array<std::string_view, 8> common{
    QB_SENTENCE("Core", "Confirm local zoning and permits"),
    QB_SENTENCE("Core", "Save formation or trade name records"),
    QB_SENTENCE("Core", "Record ownership and signing authority"),
    QB_SENTENCE("Core", "Check EIN and state tax registrations"),
    QB_SENTENCE("Core", "Open separate business banking"),
    QB_SENTENCE("Core", "Verify licenses, insurance and renewals"),
    QB_SENTENCE("Core", "Confirm annual filing dates with the state"),
    QB_SENTENCE("Core", "Set tax deadlines with the preparer"),
};

struct Row {
    Structure structure;
    std::array<std::string_view, 2> tasks; // an empty second title means one task
};

// Looked up by structure, so the order of the rows does not matter; the order of titles within a
// row is the order in the checklist.
constexpr std::array<Row, 6> structures{{
    {Structure::singleMemberLlc,
     {QB_SENTENCE("Core", "Keep the operating agreement and owner contributions"),
      QB_SENTENCE("Core", "Confirm tax classification and estimated payments")}},
    {Structure::multiMemberLlc,
     {QB_SENTENCE("Core", "Document ownership, contributions and voting rules"),
      QB_SENTENCE("Core", "Confirm allocations, K-1s and estimated payments")}},
    {Structure::corporation,
     {QB_SENTENCE("Core", "Keep bylaws, minutes and share ledger"),
      QB_SENTENCE("Core", "Verify officer payroll and tax elections")}},
    {Structure::soleProprietorship,
     {QB_SENTENCE("Core", "Check assumed name and self-employment taxes"), ""}},
    {Structure::partnership,
     {QB_SENTENCE("Core", "Save signed partnership terms and capital records"), ""}},
    {Structure::seriesLlc,
     {QB_SENTENCE("Core", "Verify designations and separate records for each series"), ""}},
}};

constexpr std::array<std::string_view, 3> closing{
    QB_SENTENCE("Core", "Reconcile statements and receipts"),
    QB_SENTENCE("Core", "Review payroll and contractor forms if applicable"),
    QB_SENTENCE("Core", "Review year-end records and due dates with preparer"),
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
    // The 2 is the most tasks a row can hold, so the room is 8 + 2 + 3 = 13 steps. A structure
    // with one task fills 12, one without a row 11.
    firm.steps.reserve(common.size() + 2 + closing.size());
    for (const auto title : common) {
        add(title);
    }
    for (const auto& row : structures) {
        // Compares with the member, because the parameter was moved from above.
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
        if (counts(record, year)) {
            kept.push_back(record);
        }
    }
    return kept;
}

// A Permanent record is part of the sum for each year asked, so adding up the totals of several
// years counts it more than once. Without matching records the sum is 0.
std::int64_t Firm::total(Mode mode, std::int64_t year) const {
    std::int64_t sum = 0;
    // Walks the records as report(year) would keep them, without copying them.
    for (const auto& record : records) {
        if (counts(record, year) && record.mode == mode) {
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
    // An id that no step has leaves the checklist as it was.
    if (at == steps.size()) {
        return;
    }
    Step& step = steps[at];
    step.done = !step.done;
    // Unchecking stops here and leaves a successor added earlier in place; the search below then
    // keeps a second check from adding it again.
    if (!step.done || !step.repeatYearly || !step.due) {
        return;
    }
    // Without a date one year on, the task stays checked off and gets no successor.
    const std::optional<Instant> next = dates::nextYear(*step.due);
    if (!next) {
        return;
    }
    // Whether the other step is done plays no part: a next occurrence already checked off also
    // prevents a new one. A step with the same title but another due instant does not.
    for (const auto& other : steps) {
        if (other.due && *other.due == *next && text::canonicallyEqual(other.title, step.title)) {
            return;
        }
    }
    // The reference is not used past this point: push_back may move the list.
    Step successor;
    // Only the title, the new due date and the yearly repeat are set; whatever else a step holds
    // starts from its defaults, not from the finished task.
    successor.title = step.title;
    successor.due = next;
    successor.repeatYearly = true;
    steps.push_back(std::move(successor));
}

} // namespace quillbox

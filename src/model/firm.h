#pragma once

#include "model/record.h"

#include <string_view>
#include <vector>

namespace quillbox {

// The treatment and category last chosen for a bank statement's description,
// which the next statement's preview starts its rows with. `description` is
// the description's key (bank::descriptionKey), never shown.
struct Choice {
    std::string description;
    Mode mode = Mode::expense;
    CategoryTerm category;

    bool operator==(const Choice&) const = default;
};

// One business with its records and checklist. A plain value: copies are whole.
struct Firm {
    Uuid id;
    std::string name;
    StructureTerm structure;
    std::string location;
    std::vector<Record> records;
    std::vector<Step> steps;
    std::int64_t version = 1;
    // The choices remembered from saved statement imports, at most one per
    // description and treatment; unset until the first one is saved, so a
    // business without any is stored as before.
    std::optional<std::vector<Choice>> remembered;

    // A new business with a fresh id and the starter checklist of `structure`
    // (a structure the program does not know gets the common tasks only).
    // Never fails.
    static Firm init(std::string name, StructureTerm structure, std::string location);

    // Whether `record` counts for `year`: not archived, and of that year or
    // Permanent (permanentYear). The one definition report and total use.
    static bool counts(const Record& record, std::int64_t year) {
        return !record.archived && (record.year == year || record.year == permanentYear);
    }
    // Records that count for `year`, in stored order.
    std::vector<Record> report(std::int64_t year) const;
    // Sum of `cents` over report(year) of that treatment.
    std::int64_t total(Mode mode, std::int64_t year) const;
    // Flips the first task with id `task`; a yearly task with a due date that is
    // checked off gets its next occurrence one calendar year later, appended
    // unless an equal title with that exact due instant exists.
    void finish(const Uuid& task);

    bool operator==(const Firm&) const = default;
};

} // namespace quillbox

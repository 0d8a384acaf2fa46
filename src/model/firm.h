#pragma once

#include "model/record.h"

#include <string_view>
#include <vector>

namespace quillbox {

// One business with its records and checklist. A plain value: copies are whole.
struct Firm {
    Uuid id;
    std::string name;
    StructureTerm structure;
    std::string location;
    std::vector<Record> records;
    std::vector<Step> steps;
    std::int64_t version = 1;

    // A new business with a fresh id and the starter checklist of `structure`
    // (a structure the program does not know gets the common tasks only).
    // Never fails.
    static Firm init(std::string name, StructureTerm structure, std::string location);

    // Records that count for `year`: not archived, and of that year or
    // Permanent (permanentYear), in stored order.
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

#pragma once

#include "desk/missing.h"
#include "model/figures.h"
#include "model/firm.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quillbox {

// Everything the printed summary of a year shows, copied out of a business
// so that a job can lay it out while the desk goes on: the same figures as
// the Overview's (Figures of the year and of the year before), the records
// that count, the open tasks and what is missing.
struct YearSheet {
    std::string name;
    StructureTerm structure;
    std::string location;
    std::int64_t year = 0;
    Figures figures;
    Figures lastYear;
    // The records of Firm::report(year) by their day, earliest first; those
    // without a day after them, each group in stored order.
    std::vector<Record> entries;
    // The open tasks in checklist order; `overdue` for each whether its due
    // day has passed at `made`.
    std::vector<Step> open;
    std::vector<bool> overdue;
    std::vector<Gap> missing;
    Instant made = 0; // the moment the sheet was made
};

// The sheet of `year` of `firm` at the instant `now`. Never fails.
YearSheet yearSheet(const Firm& firm, std::int64_t year, Instant now);

} // namespace quillbox

#pragma once

#include "model/firm.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quillbox {

// One thing the packet of a year still lacks, as far as the records show.
struct Gap {
    enum class Kind {
        document, // an income or expense entry of the year without a document
        overdue,  // an open task whose due day has passed
        category, // a category with records the year before and none this year
    };
    Kind kind = Kind::document;
    Uuid id;             // the record or task; nothing for a category
    std::string text;    // the row's text: the title, or the category sentence
    std::string note;    // "No document", "Bank line without a receipt", "Overdue", or empty
    bool attach = false; // the row offers "Attach document…"
};

// What is missing for the packet of `year` at the instant `now`: the
// income and expense entries that count for the year (its own and permanent
// ones, not archived) without a document, in stored order, each offering
// "Attach document…" (an income entry made from a statement that is kept as
// a document is proven by it and not listed; an expense entry made from one
// is listed as "Bank line without a receipt"); the open tasks
// due before the day of `now`, in checklist order; then each category with
// records counting for the year before and none for this one, as
// "Bank statements: 12 last year, none this year", in the order of
// all<Category>() (others after, by token). Permanent records count in every
// year, so their category is never missing.
std::vector<Gap> gaps(const Firm& firm, std::int64_t year, Instant now);

} // namespace quillbox

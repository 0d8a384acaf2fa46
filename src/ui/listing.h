#pragma once

#include "model/record.h"
#include "model/uuid.h"

#include <cstdint>
#include <vector>

namespace quillbox::ui {

// The records of one business as a list last saw them, with the revision
// the desk gave each: within one business, a record with the same id and
// revision is the same record, so what a list keeps per record is keyed by
// both.
struct Listing {
    Uuid owner; // the business
    std::vector<Record> records;
    std::vector<std::uint64_t> revisions; // one for each record
};

} // namespace quillbox::ui

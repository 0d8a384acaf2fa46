#pragma once

#include "model/record.h"
#include "model/uuid.h"

#include <algorithm>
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

    // The same record (id and revision) at `at` here and at `other` in `to`.
    bool same(std::size_t at, const Listing& to, std::size_t other) const {
        return revisions[at] == to.revisions[other] && records[at].id == to.records[other].id;
    }
};

// How a listing lines up with the one it replaces: a commit changes one run
// of records (entries added in front, an edit, a removal), so the records
// before and after that run are the same ones in the same order. `front`
// records match at the start and `back` at the end, never overlapping; only
// the run between them needs a closer look.
struct Alignment {
    std::size_t front = 0;
    std::size_t back = 0;
};

inline Alignment align(const Listing& from, const Listing& to) {
    Alignment a;
    if (from.owner != to.owner) {
        return a;
    }
    const std::size_t shorter = std::min(from.records.size(), to.records.size());
    while (a.front < shorter && from.same(a.front, to, a.front)) {
        ++a.front;
    }
    while (a.back < shorter - a.front &&
           from.same(from.records.size() - 1 - a.back, to, to.records.size() - 1 - a.back)) {
        ++a.back;
    }
    return a;
}

} // namespace quillbox::ui

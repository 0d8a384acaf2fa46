#pragma once

#include "model/record.h"
#include "model/uuid.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace quillbox::ui {

// The records of one business as a list last saw them, with the revision
// the desk gave each: within one business, a record with the same id and
// revision is the same record, so what a list keeps per record is keyed by
// both.
struct Listing {
    Uuid owner; // the business
    // Shared with the listings before and after: a commit that changes a few
    // records of 99,999 copies only those.
    std::vector<std::shared_ptr<const Record>> records;
    std::vector<std::uint64_t> revisions; // one for each record
};

// Lets go of `listing`. The last hold on a large listing is let go on a
// thread of its own: freeing the records of a business of 99,999 takes
// tens of milliseconds (the records are immutable and their counts atomic).
inline void release(std::shared_ptr<const Listing> listing) noexcept {
    constexpr std::size_t large = 10'000;
    if (!listing || listing.use_count() > 1 || listing->records.size() < large) {
        return;
    }
    try {
        std::thread([gone = std::move(listing)] {}).detach();
    } catch (...) {
        // No thread to be had: let go of here, as it leaves.
    }
}

// How a list of records lines up with the listing it replaces: a commit
// changes one run of records (entries added in front, an edit, a removal),
// so the records before and after that run are the same ones (id and
// revision) in the same order. `front` records match at the start and `back`
// at the end, never overlapping; only the run between them needs a closer
// look. `id(i)` and `revision(i)` tell the new list's records, and
// `shared(i)` the record when the new list shares it (else null): a shared
// record is the same one without a look at its id.
struct Alignment {
    std::size_t front = 0;
    std::size_t back = 0;
};

template <class Id, class Revision, class Shared>
Alignment align(const Listing& from, std::size_t count, const Id& id, const Revision& revision,
                const Shared& shared) {
    Alignment a;
    const auto same = [&](std::size_t at, std::size_t other) {
        return from.revisions[at] == revision(other) &&
               (from.records[at].get() == shared(other) || from.records[at]->id == id(other));
    };
    const std::size_t shorter = std::min(from.records.size(), count);
    while (a.front < shorter && same(a.front, a.front)) {
        ++a.front;
    }
    while (a.back < shorter - a.front &&
           same(from.records.size() - 1 - a.back, count - 1 - a.back)) {
        ++a.back;
    }
    return a;
}

inline Alignment align(const Listing& from, const Listing& to) {
    if (from.owner != to.owner) {
        return {};
    }
    return align(
        from, to.records.size(), [&to](std::size_t i) -> const Uuid& { return to.records[i]->id; },
        [&to](std::size_t i) { return to.revisions[i]; },
        [&to](std::size_t i) { return to.records[i].get(); });
}

} // namespace quillbox::ui

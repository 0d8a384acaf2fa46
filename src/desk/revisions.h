#pragma once

#include "model/record.h"
#include "model/uuid.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace quillbox {

// Which records changed, for screens that keep something per record (a
// folded search text, a measured card): each record has a revision, a
// number that grows whenever a commit changes the record, so a screen keys
// what it keeps by id and revision and never compares records itself.
// Records as loaded share the revision of the load. Held in memory only;
// nothing of it is stored.
class Revisions final {
public:
    // The revision of the record with `id`.
    std::uint64_t of(const Uuid& id) const {
        const auto found = changed_.find(id);
        return found == changed_.end() ? loaded_ : found->second;
    }
    // Raised by every change of any business's records: a screen that saw
    // the same number before knows that no record changed since.
    std::uint64_t latest() const { return latest_; }

    // The records `after` take the place of `before` (empty for a new
    // business): each record of `after` that is not the same, field for
    // field, as the one it stands for gets a new revision. A commit changes
    // a run of records (an edit, entries added in front), so the records
    // before and after that run are compared once each and kept.
    void note(const std::vector<Record>& before, const std::vector<Record>& after);
    // The records with these ids changed, and none other (an action that
    // knows what it changed: nothing is compared).
    void mark(const std::vector<Uuid>& changed);
    // Every record is new (a library loaded).
    void reload();

private:
    // The records changed since the load; the others have `loaded_`.
    std::unordered_map<Uuid, std::uint64_t, UuidHash> changed_;
    std::uint64_t loaded_ = 0;
    std::uint64_t latest_ = 0;
};

} // namespace quillbox

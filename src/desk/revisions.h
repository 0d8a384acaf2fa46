#pragma once

#include "model/record.h"
#include "model/uuid.h"

#include <cstddef>
#include <cstdint>
#include <optional>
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

    // The last change, when it was a run of one business's records: the
    // `removed` records at `at` of its list gave way to the `added` records
    // at `at` of the new list, each with a new revision, and no other record
    // of any business changed. A screen that saw the revisions as they were
    // just before it (latest() was `since`) follows it without asking each
    // record's revision again.
    struct Span {
        Uuid firm;
        std::uint64_t since = 0;
        std::size_t at = 0;
        std::size_t removed = 0;
        std::size_t added = 0;
    };
    const std::optional<Span>& last() const { return last_; }

    // The records `after` take the place of `before` (empty for a new
    // business): each record of `after` that is not the same, field for
    // field, as the one it stands for gets a new revision. A commit changes
    // a run of records (an edit, entries added in front), so the records
    // before and after that run are compared once each and kept.
    void note(const std::vector<Record>& before, const std::vector<Record>& after);
    // The same for the records of business `firm`, which also tells `last`.
    void note(const Uuid& firm, const std::vector<Record>& before,
              const std::vector<Record>& after);
    // The `added` records at `at` of business `firm`'s new list `after` took
    // the place of `removed` records there, and no other record changed (an
    // action that knows what it changed: nothing is compared).
    void splice(const Uuid& firm, std::size_t at, std::size_t removed,
                const std::vector<Record>& after, std::size_t added);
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
    std::optional<Span> last_;
};

} // namespace quillbox

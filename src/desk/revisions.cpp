#include "desk/revisions.h"

#include <algorithm>

namespace quillbox {

void Revisions::note(const std::vector<Record>& before, const std::vector<Record>& after) {
    const std::size_t common = std::min(before.size(), after.size());
    std::size_t head = 0;
    while (head < common && before[head] == after[head]) {
        ++head;
    }
    std::size_t tail = 0;
    while (tail < common - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
        ++tail;
    }
    if (head + tail == after.size() && before.size() == after.size()) {
        return;
    }
    // Every record between the kept ones is new or changed, or stands where
    // another did: one fresh revision for all of them.
    const std::uint64_t fresh = ++latest_;
    for (std::size_t at = head; at < after.size() - tail; ++at) {
        changed_[after[at].id] = fresh;
    }
}

void Revisions::mark(const std::vector<Uuid>& changed) {
    if (changed.empty()) {
        return;
    }
    const std::uint64_t fresh = ++latest_;
    for (const Uuid& id : changed) {
        changed_[id] = fresh;
    }
}

void Revisions::reload() {
    changed_.clear();
    loaded_ = ++latest_;
}

} // namespace quillbox

/*
 * Hands out change numbers from one counter, latest_: a change takes the next number and gives it
 * to the records it touched, while the rest keep theirs. A change known as one run of a business's
 * list is also described in last_.
 */
#include "desk/revisions.h"

#include <algorithm>

namespace quillbox {

void Revisions::note(const std::vector<Record>& before, const std::vector<Record>& after) {
    const std::uint64_t since = latest_;
    note(Uuid(), before, after);
    // The span just made names no real business, so it is dropped; when nothing changed, the
    // earlier span stays.
    if (latest_ != since) {
        last_.reset();
    }
}

void Revisions::note(const Uuid& firm, const std::vector<Record>& before,
                     const std::vector<Record>& after) {
    const std::size_t common = std::min(before.size(), after.size());
    std::size_t head = 0;
    while (head < common && before[head] == after[head]) {
        ++head;
    }
    std::size_t tail = 0;
    // Limited to what the head left over: A A becoming A gives head 1, tail 0 and one removed.
    // Without the limit A would count twice and the sizes below would wrap.
    while (tail < common - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
        ++tail;
    }
    if (head + tail == after.size() && before.size() == after.size()) {
        return;
    }
    // Every record between the kept ones is new or changed, or stands where
    // another did: one fresh revision for all of them.
    last_ = Span{firm, latest_, head, before.size() - head - tail, after.size() - head - tail};
    // Raised after the span took the old number as `since`. A pure removal raises it too, though
    // no record gets the number.
    const std::uint64_t fresh = ++latest_;
    for (std::size_t at = head; at < after.size() - tail; ++at) {
        changed_[after[at].id] = fresh;
    }
}

void Revisions::splice(const Uuid& firm, std::size_t at, std::size_t removed,
                       const std::vector<Record>& after, std::size_t added) {
    last_ = Span{firm, latest_, at, removed, added};
    const std::uint64_t fresh = ++latest_;
    for (std::size_t i = at; i < at + added; ++i) {
        changed_[after[i].id] = fresh;
    }
}

void Revisions::mark(const std::vector<Uuid>& changed) {
    if (changed.empty()) {
        return;
    }
    last_.reset();
    const std::uint64_t fresh = ++latest_;
    for (const Uuid& id : changed) {
        changed_[id] = fresh;
    }
}

void Revisions::reload() {
    // With no ids listed, of() answers loaded_ for every record, a number higher than those given
    // before.
    changed_.clear();
    last_.reset();
    loaded_ = ++latest_;
}

} // namespace quillbox

#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>

namespace quillbox {

// Raised at a progress point when a stop was asked before the operation's
// commit point. The operation unwinds as it does for a failure; the caller
// shows no alert for it.
class Stopped final : public std::exception {
public:
    const char* what() const noexcept override { return "The action was stopped."; }
};

// How far a long storage or exchange call has come, and whether it should
// stop. The working thread sets the totals first, then reports bytes and
// files done and passes a progress point between 1 MiB blocks and between
// files; any thread may read a snapshot or ask for a stop. A null pointer
// where a call takes one means no reporting and no stop.
class Progress {
public:
    struct Snapshot {
        std::uint64_t bytes = 0;      // done
        std::uint64_t totalBytes = 0; // planned
        std::uint64_t file = 0;       // the file being worked on, from 1
        std::uint64_t files = 0;      // planned
        bool committed = false;       // past the commit point: a stop is ignored
        bool stopping = false;        // a stop was asked
    };

    Progress() = default;
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Adds to the totals, before the bytes they count are worked on.
    void plan(std::uint64_t bytes, std::uint64_t files);
    // `bytes` more were done; a progress point.
    void advance(std::uint64_t bytes);
    // The next file is started; a progress point.
    void nextFile();
    // Raises Stopped when a stop was asked and the commit point is not passed.
    void point();
    // The last point before the operation's commit point (a rename that makes
    // its work visible): raises Stopped as `point` does, and otherwise marks
    // the operation as committed, so later stops are ignored.
    void commit();

    // Asks the working thread to stop at its next point. Any thread.
    void stop() { stopping_.store(true, std::memory_order_relaxed); }
    Snapshot snapshot() const;

    // Runs on the working thread at every point, before the stop test (tests
    // stop at the N-th point with it). Set before the work starts.
    std::function<void()> onPoint;

private:
    std::atomic<std::uint64_t> bytes_{0};
    std::atomic<std::uint64_t> totalBytes_{0};
    std::atomic<std::uint64_t> file_{0};
    std::atomic<std::uint64_t> files_{0};
    std::atomic<bool> committed_{false};
    std::atomic<bool> stopping_{false};
};

// The same calls on a pointer that may be null.
namespace progress {
inline void plan(Progress* p, std::uint64_t bytes, std::uint64_t files) {
    if (p != nullptr) {
        p->plan(bytes, files);
    }
}
inline void advance(Progress* p, std::uint64_t bytes) {
    if (p != nullptr) {
        p->advance(bytes);
    }
}
inline void nextFile(Progress* p) {
    if (p != nullptr) {
        p->nextFile();
    }
}
inline void point(Progress* p) {
    if (p != nullptr) {
        p->point();
    }
}
inline void commit(Progress* p) {
    if (p != nullptr) {
        p->commit();
    }
}
} // namespace progress

} // namespace quillbox

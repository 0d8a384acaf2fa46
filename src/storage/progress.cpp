/*
 * Keeps the counters and flags of one long operation in separate relaxed atomics: the working
 * thread adds to them and passes through point, where a stop asked from another thread becomes an
 * exception. Counting comes before the point, so work already done is in the totals when Stopped
 * is raised.
 */
#include "storage/progress.h"

namespace quillbox {

void Progress::plan(std::uint64_t bytes, std::uint64_t files) {
    totalBytes_.fetch_add(bytes, std::memory_order_relaxed);
    files_.fetch_add(files, std::memory_order_relaxed);
}

void Progress::advance(std::uint64_t bytes) {
    bytes_.fetch_add(bytes, std::memory_order_relaxed);
    point();
}

void Progress::nextFile() {
    file_.fetch_add(1, std::memory_order_relaxed);
    point();
}

void Progress::point() {
    // The hook goes first, so a stop it asks for takes effect at this same point.
    if (onPoint) {
        onPoint();
    }
    if (stopping_.load(std::memory_order_relaxed) && !committed_.load(std::memory_order_relaxed)) {
        throw Stopped();
    }
}

void Progress::commit() {
    // Raises while the work can still be undone; a stop arriving after this test is ignored once
    // the flag is set.
    point();
    committed_.store(true, std::memory_order_relaxed);
}

Progress::Snapshot Progress::snapshot() const {
    // The fields are loaded one by one, so a snapshot taken during work may mix two moments.
    Snapshot now;
    now.bytes = bytes_.load(std::memory_order_relaxed);
    now.totalBytes = totalBytes_.load(std::memory_order_relaxed);
    now.file = file_.load(std::memory_order_relaxed);
    now.files = files_.load(std::memory_order_relaxed);
    now.committed = committed_.load(std::memory_order_relaxed);
    now.stopping = stopping_.load(std::memory_order_relaxed);
    return now;
}

} // namespace quillbox

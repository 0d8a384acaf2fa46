#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace quillbox {

class Progress;

// One regular file to hash, named relative to an open folder, as it was when
// looked at (size, device and inode from an lstat-style look).
struct HashTask {
    int folder = -1;
    std::string name; // one plain name inside `folder`
    std::uint64_t size = 0;
    dev_t dev = 0;
    ino_t ino = 0;
};

struct Hashed {
    enum class State {
        done,       // `digest` holds the SHA-256 as 64 lower-case hex digits
        missing,    // the entry is gone
        irregular,  // the entry is no longer that regular file (a link, FIFO, ...)
        unreadable, // open or read failed; `code` is the errno
    };
    State state = State::unreadable;
    std::string digest;
    int code = 0;
};

// Hashes every task on up to one thread per core and returns one result per
// task, in order. Opens each entry relative to its folder without following a
// link and without waiting on a FIFO, and reads it only when it is the regular
// file that was looked at. Plans the tasks' bytes and files on `progress` and
// reports each 1 MiB block and each file from the hashing threads. Raises
// Stopped (once every thread has ended) when a stop was asked; every other
// failure is in the results. Threads: called from one thread (check's); its
// own threads only read the tasks, call the seam and report to `progress`
// (whose reports are safe from any thread), and are all joined before it
// returns or raises. Every task's `folder` stays open until then.
std::vector<Hashed> hashAll(const std::vector<HashTask>& tasks, Progress* progress = nullptr);

// The system's reason for an errno value, e.g. "Permission denied". Safe
// from any thread (strerror_r into a buffer of its own).
std::string reasonOf(int code);

} // namespace quillbox

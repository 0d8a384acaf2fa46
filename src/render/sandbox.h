#pragma once

#include <string>
#include <vector>

// The confinement of the helper programs that read outside content (the page
// renderer, the statement reader). Qt-free: it needs nothing but the C
// library, so every helper links it as it is.
namespace quillbox::render {

// What a confined helper may still reach besides the descriptors it holds.
struct Access {
    // Folders (or single files) beneath which files may still be opened, for
    // reading only; one that does not exist is skipped.
    std::vector<std::string> readable;
    // Threads the helper may still start once confined (a toolkit's worker
    // pools); no process of any kind.
    int threads = 0;
};

// Limits set before anything of the input is read: about 1 GiB of address
// space, a budget of CPU time, no file may be written or grown, no core file,
// and no gain of privileges through exec (PR_SET_NO_NEW_PRIVS).
void limit();

// Once the helper's libraries are loaded, before it starts a thread of its
// own (Landlock binds the calling thread and those it starts later; the
// filter binds every thread), for the rest of its life:
// - a system-call filter that allows only what reading, drawing and threads
//   need: no new process (a clone must make a thread), no signal to another
//   process, no socket, no exec, no file opened for writing, no change of
//   limits; anything else fails with EPERM (clone3 and openat2 with ENOSYS,
//   so the C library falls back to their older forms);
// - where the kernel has Landlock, files may be opened only beneath
//   `reads.readable`, for reading; everything else, the user's files and
//   other processes' /proc entries included, fails with EACCES;
// - for a user other than root (whom the kernel exempts), RLIMIT_NPROC at
//   the user's present number of tasks plus `reads.threads`.
// Returns false when the filter or Landlock could not be put in place on a
// kernel that has them; the helper must then stop without reading its input.
// A kernel without Landlock (ENOSYS, or EOPNOTSUPP when it is turned off)
// leaves the rest in force and returns true. On an architecture other than
// x86_64 there is no filter: Landlock and the limits hold alone.
[[nodiscard]] bool confine(const Access& reads);

} // namespace quillbox::render

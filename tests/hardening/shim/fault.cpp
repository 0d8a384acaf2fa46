// A preloaded library that makes one file-system call fail, for tests only.
//
//   QUILLBOX_FAULT_CALL   which call: write, read, fsync, fdatasync, close,
//                         rename (rename, renameat, renameat2), open (open,
//                         openat), fchmod, copy_file_range, mkdir (mkdir, mkdirat)
//   QUILLBOX_FAULT_NTH    the call that fails, counted from 1 after the program
//                         calls quillbox_fault_arm()
//   QUILLBOX_FAULT_ERRNO  the error number it fails with; 0 makes a write
//                         short (half of what was asked, the rest left to the caller)
//   QUILLBOX_FAULT_LOG    file that learns "fired" when the fault was injected
//
// Every other call goes to the next definition (the C library's).

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Stays false until quillbox_fault_arm() runs, so calls made while the program starts up are
// neither counted nor failed.
bool armed = false;
int calls = 0;
// Zero matches no call, because the counter is raised to 1 before the first comparison.
int nth = 0;
int code = 0;
const char* group = nullptr;

// RTLD_NEXT starts the search after this library. Calling the function by its plain name would
// land in the wrapper again and recurse without end.
template <typename F> F next(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// Uses raw system calls because the wrapped open, write and close would enter hit() again and move
// the very counter being tested. It may change errno, so the failing wrappers set errno only after
// hit() has returned.
void note() {
    const char* log = std::getenv("QUILLBOX_FAULT_LOG");
    if (log == nullptr) {
        return;
    }
    const int fd = static_cast<int>(
        ::syscall(SYS_openat, AT_FDCWD, log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
    if (fd >= 0) {
        static const char fired[] = "fired\n";
        ::syscall(SYS_write, fd, fired, sizeof fired - 1);
        ::syscall(SYS_close, fd);
    }
}

// Whether this call of `name`'s group is the one to fail.
bool hit(const char* name) {
    if (!armed || group == nullptr || std::strcmp(group, name) != 0) {
        return false;
    }
    // Only calls of the chosen group reach the counter, and it keeps rising past nth, so the fault
    // fires once per arming. With nth = 3, calls 1 and 2 pass, call 3 fails and call 4 onwards
    // pass again.
    if (++calls != nth) {
        return false;
    }
    note();
    return true;
}

} // namespace

extern "C" {

// The settings are read here, not at load time, so the program can do its preparation first.
// Without a number nothing fires; without an error number the fault is EIO. Calling it again
// restarts the count from zero.
__attribute__((visibility("default"))) void quillbox_fault_arm() {
    group = std::getenv("QUILLBOX_FAULT_CALL");
    const char* n = std::getenv("QUILLBOX_FAULT_NTH");
    const char* e = std::getenv("QUILLBOX_FAULT_ERRNO");
    nth = n != nullptr ? std::atoi(n) : 0;
    code = e != nullptr ? std::atoi(e) : EIO;
    calls = 0;
    armed = true;
}

ssize_t write(int fd, const void* buffer, size_t size) {
    // The static makes the lookup happen once, on the first call of this wrapper; the other
    // wrappers do the same.
    static auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    if (hit("write")) {
        // With code 0, a write of 10 bytes passes on 5 and returns that count, so the caller has
        // to write the rest itself. A write of one byte cannot be halved to anything but zero, so
        // it falls through and is done in full.
        if (code == 0 && size > 1) {
            return real(fd, buffer, size / 2);
        }
        if (code != 0) {
            errno = code;
            return -1;
        }
    }
    return real(fd, buffer, size);
}

ssize_t read(int fd, void* buffer, size_t size) {
    static auto real = next<ssize_t (*)(int, void*, size_t)>("read");
    // The injected failure comes before the real call, so neither the buffer nor the file position
    // has moved.
    if (hit("read")) {
        errno = code;
        return -1;
    }
    return real(fd, buffer, size);
}

int fsync(int fd) {
    static auto real = next<int (*)(int)>("fsync");
    if (hit("fsync")) {
        errno = code;
        return -1;
    }
    return real(fd);
}

int fdatasync(int fd) {
    static auto real = next<int (*)(int)>("fdatasync");
    if (hit("fdatasync")) {
        errno = code;
        return -1;
    }
    return real(fd);
}

int close(int fd) {
    static auto real = next<int (*)(int)>("close");
    if (hit("close")) {
        // Linux releases the descriptor even when close reports an error.
        real(fd);
        // Set after the real close, which could otherwise overwrite it with an error of its own.
        errno = code;
        return -1;
    }
    return real(fd);
}

int rename(const char* from, const char* to) {
    static auto real = next<int (*)(const char*, const char*)>("rename");
    if (hit("rename")) {
        errno = code;
        return -1;
    }
    return real(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    static auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
    // Counted under "rename" together with the other two variants: with nth = 2, a rename followed
    // by a renameat fails the renameat. On failure nothing has been moved.
    if (hit("rename")) {
        errno = code;
        return -1;
    }
    return real(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
    static auto real = next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    if (hit("rename")) {
        errno = code;
        return -1;
    }
    return real(fromDir, from, toDir, to, flags);
}

int fchmod(int fd, mode_t mode) {
    static auto real = next<int (*)(int, mode_t)>("fchmod");
    if (hit("fchmod")) {
        errno = code;
        return -1;
    }
    return real(fd, mode);
}

int mkdir(const char* path, mode_t mode) {
    static auto real = next<int (*)(const char*, mode_t)>("mkdir");
    if (hit("mkdir")) {
        errno = code;
        return -1;
    }
    return real(path, mode);
}

int mkdirat(int dir, const char* path, mode_t mode) {
    static auto real = next<int (*)(int, const char*, mode_t)>("mkdirat");
    // Shares the "mkdir" count, so the chosen number refers to directory creations of either form.
    if (hit("mkdir")) {
        errno = code;
        return -1;
    }
    return real(dir, path, mode);
}

ssize_t copy_file_range(int in, off_t* inOffset, int out, off_t* outOffset, size_t size,
                        unsigned int flags) {
    static auto real =
        next<ssize_t (*)(int, off_t*, int, off_t*, size_t, unsigned int)>("copy_file_range");
    // Fails before any byte is copied and leaves both offsets as they were.
    if (hit("copy_file_range")) {
        errno = code;
        return -1;
    }
    return real(in, inOffset, out, outOffset, size, flags);
}

// open and openat take a mode only with O_CREAT or O_TMPFILE.
#define QUILLBOX_MODE(flags, mode)                                                                 \
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {                              \
        va_list list;                                                                              \
        va_start(list, flags);                                                                     \
        mode = static_cast<mode_t>(va_arg(list, int));                                             \
        va_end(list);                                                                              \
    }

int open(const char* path, int flags, ...) {
    static auto real = next<int (*)(const char*, int, ...)>("open");
    mode_t mode = 0;
    // O_TMPFILE is made of several bits, O_DIRECTORY among them, so the macro compares the whole
    // mask. Testing for any common bit would make a plain directory open read an argument the
    // caller never passed. Without either flag, mode stays 0 and the real call ignores it.
    QUILLBOX_MODE(flags, mode)
    if (hit("open")) {
        errno = code;
        return -1;
    }
    return real(path, flags, mode);
}

// Programs built for large files can be bound to this name instead of open. It counts in the same
// "open" group, so the number does not depend on which name was linked.
int open64(const char* path, int flags, ...) {
    static auto real = next<int (*)(const char*, int, ...)>("open64");
    mode_t mode = 0;
    QUILLBOX_MODE(flags, mode)
    if (hit("open")) {
        errno = code;
        return -1;
    }
    return real(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
    static auto real = next<int (*)(int, const char*, int, ...)>("openat");
    mode_t mode = 0;
    QUILLBOX_MODE(flags, mode)
    if (hit("open")) {
        errno = code;
        return -1;
    }
    return real(dir, path, flags, mode);
}

// The large-file name of openat, counted with the other three forms of open.
int openat64(int dir, const char* path, int flags, ...) {
    static auto real = next<int (*)(int, const char*, int, ...)>("openat64");
    mode_t mode = 0;
    QUILLBOX_MODE(flags, mode)
    if (hit("open")) {
        errno = code;
        return -1;
    }
    return real(dir, path, flags, mode);
}

} // extern "C"

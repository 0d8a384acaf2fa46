#pragma once

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

// The seam through which every file operation of the core reaches the kernel.
// Production code calls these; a test may point an entry at a function that
// fails (ENOSPC on the third write, EPERM from fchmod, ...) and restore it
// afterwards with the `sys::Override` guard. Nothing else in the core calls
// these system functions directly.
namespace quillbox::sys {

struct Table {
    int (*open)(const char* path, int flags, mode_t mode);
    int (*openat)(int dir, const char* path, int flags, mode_t mode);
    ssize_t (*read)(int fd, void* buffer, size_t size);
    ssize_t (*write)(int fd, const void* buffer, size_t size);
    int (*fsync)(int fd);
    int (*fchmod)(int fd, mode_t mode);
    int (*close)(int fd);
    int (*renameat)(int fromDir, const char* from, int toDir, const char* to);
    int (*mkdirat)(int dir, const char* path, mode_t mode);
    int (*fstat)(int fd, struct stat* info);
    // Follows a final link.
    int (*stat)(const char* path, struct stat* info);
    // Does not follow a final link.
    int (*lstat)(const char* path, struct stat* info);
    int (*fstatat)(int dir, const char* path, struct stat* info, int flags);
    int (*unlinkat)(int dir, const char* path, int flags);
    int (*flock)(int fd, int operation);
    int (*fchmodat)(int dir, const char* path, mode_t mode, int flags);
    ssize_t (*copy_file_range)(int in, off_t* inOffset, int out, off_t* outOffset, size_t size,
                               unsigned int flags);
    // Starts write-back of a range of a file's dirty pages (SYNC_FILE_RANGE_WRITE)
    // without waiting for it; durability still needs fsync.
    int (*sync_file_range)(int fd, off_t offset, off_t size, unsigned int flags);
    int (*linkat)(int fromDir, const char* from, int toDir, const char* to, int flags);
    int (*renameat2)(int fromDir, const char* from, int toDir, const char* to, unsigned int flags);
    int (*posix_fadvise)(int fd, off_t offset, off_t size, int advice);
    off_t (*lseek)(int fd, off_t offset, int whence);
    // fcntl's fixed form with one integer argument (F_DUPFD_CLOEXEC, F_GETFL, ...).
    int (*fcntl)(int fd, int command, int argument);
    // A folder's listing: readdir returns null at the end, and also on a
    // failure, which only errno (cleared before the call) tells apart.
    DIR* (*fdopendir)(int fd);
    dirent* (*readdir)(DIR* listing);
    int (*closedir)(DIR* listing);
    int (*getrlimit)(int resource, rlimit* limits);
    ssize_t (*readlink)(const char* path, char* buffer, size_t size);
    ssize_t (*getrandom)(void* buffer, size_t size, unsigned int flags);
    int (*memfd_create)(const char* name, unsigned int flags);
    int (*mkostemp)(char* pattern, int flags);
    // Memory, not files: hands pages of a text already read back to the system.
    int (*madvise)(void* address, size_t size, int advice);
};

// The process-wide table; starts out pointing at the real system calls. It is
// read from any thread (the job thread, the copies' fsync worker, the
// encoding threads), so it may only be replaced while no other thread works.
Table& table();

// Replaces the table for the lifetime of the guard (tests only).
class Override {
public:
    explicit Override(const Table& replacement)
        : saved_(table()) {
        table() = replacement;
    }
    ~Override() { table() = saved_; }
    Override(const Override&) = delete;
    Override& operator=(const Override&) = delete;

private:
    Table saved_;
};

} // namespace quillbox::sys

/*
 * Fills the table of system calls with the real libc functions. Functions whose own signature fits
 * an entry are stored directly; the rest go through small forwarders that hand on arguments and
 * result unchanged and leave errno as the call set it. Callers reach them through one shared table
 * object, so a replaced entry is seen by later calls.
 */
#include "storage/sys.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <unistd.h>

namespace quillbox::sys {
namespace {

// open and openat are variadic in libc; these give them the table's fixed form.
int openFile(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}
int openFileAt(int dir, const char* path, int flags, mode_t mode) {
    return ::openat(dir, path, flags, mode);
}
int statFile(const char* path, struct stat* info) {
    return ::stat(path, info);
}
int lstatFile(const char* path, struct stat* info) {
    return ::lstat(path, info);
}
int fstatFile(int fd, struct stat* info) {
    return ::fstat(fd, info);
}
int fstatFileAt(int dir, const char* path, struct stat* info, int flags) {
    return ::fstatat(dir, path, info, flags);
}
int lockFile(int fd, int operation) {
    return ::flock(fd, operation);
}
// With a null offset pointer the kernel uses and moves the descriptor's own offset. The count
// returned may be less than `size`.
ssize_t copyRange(int in, off_t* inOffset, int out, off_t* outOffset, size_t size,
                  unsigned int flags) {
    return ::copy_file_range(in, inOffset, out, outOffset, size, flags);
}
int syncRange(int fd, off_t offset, off_t size, unsigned int flags) {
    return ::sync_file_range(fd, offset, size, flags);
}
int renameFlags(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
    return ::renameat2(fromDir, from, toDir, to, flags);
}
// Unlike its neighbours, posix_fadvise returns the error number itself and does not set errno.
int advise(int fd, off_t offset, off_t size, int advice) {
    return ::posix_fadvise(fd, offset, size, advice);
}

// The fixed int argument means that commands taking a pointer, such as F_SETLK, cannot go through
// this entry.
int control(int fd, int command, int argument) {
    return ::fcntl(fd, command, argument);
}
int limits(int resource, rlimit* out) {
    // glibc declares the resource as an enumeration in C++, so the table's int needs the cast.
    return ::getrlimit(static_cast<__rlimit_resource_t>(resource), out);
}

} // namespace

Table& table() {
    // Built on the first call, so it is ready even for callers that run during static
    // initialisation. The designated initialisers must keep the order of Table's members, and an
    // entry left out would be a null pointer.
    static Table real{
        .open = openFile,
        .openat = openFileAt,
        .read = ::read,
        .write = ::write,
        .fsync = ::fsync,
        .fchmod = ::fchmod,
        .close = ::close,
        .renameat = ::renameat,
        .mkdirat = ::mkdirat,
        .fstat = fstatFile,
        .stat = statFile,
        .lstat = lstatFile,
        .fstatat = fstatFileAt,
        .unlinkat = ::unlinkat,
        .flock = lockFile,
        .fchmodat = ::fchmodat,
        .copy_file_range = copyRange,
        .sync_file_range = syncRange,
        .linkat = ::linkat,
        .renameat2 = renameFlags,
        .posix_fadvise = advise,
        .lseek = ::lseek,
        .fcntl = control,
        .fdopendir = ::fdopendir,
        .readdir = ::readdir,
        .closedir = ::closedir,
        .getrlimit = limits,
        .readlink = ::readlink,
        .getrandom = ::getrandom,
        .memfd_create = ::memfd_create,
        .mkostemp = ::mkostemp,
        .madvise = ::madvise,
    };
    return real;
}

} // namespace quillbox::sys

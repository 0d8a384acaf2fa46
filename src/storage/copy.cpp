#include "storage/copy.h"

#include "model/messages.h"
#include "model/problem.h"
#include "storage/digest.h"
#include "storage/library.h"
#include "storage/sys.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace quillbox {
namespace {

using files::Place;

constexpr std::size_t block = 0x100000;
constexpr std::size_t chunk = std::size_t{1} << 30;

std::filesystem::path nameOf(int fd) {
    std::error_code error;
    auto target = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
    return error || target.empty() ? std::filesystem::path("file") : target;
}

bool tolerated(Place place, int code) {
    return place == Place::outside && (code == EPERM || code == ENOTSUP || code == EOPNOTSUPP);
}

void writeAll(int fd, const unsigned char* data, std::size_t size, const Library::Path& name) {
    while (size > 0) {
        const ssize_t n = sys::table().write(fd, data, std::min(size, chunk));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw SystemError::of("copy", name, errno);
        }
        if (n == 0) {
            throw SystemError::of("copy", name, EIO);
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

// Copies from the current position of `in` to the end. The kernel copies where
// it can (no bytes pass through this process, and some file systems share the
// blocks); otherwise a read and write loop of 1 MiB blocks.
void transfer(int in, int out, off_t size, const Library::Path& name) {
    std::uintmax_t copied = 0;
    for (;;) {
        const ssize_t n = sys::table().copy_file_range(in, nullptr, out, nullptr, chunk, 0);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP ||
                errno == ENOTSUP) {
                break;
            }
            throw SystemError::of("copy", name, errno);
        }
        if (n == 0) {
            // Some file systems report an empty file here although it has
            // content; those get the plain loop.
            if (copied == 0 && size > 0) {
                break;
            }
            return;
        }
        copied += static_cast<std::uintmax_t>(n);
    }
    const auto buffer = std::make_unique_for_overwrite<unsigned char[]>(block);
    for (;;) {
        const ssize_t n = sys::table().read(in, buffer.get(), block);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw SystemError::of("read", name, errno);
        }
        if (n == 0) {
            return;
        }
        writeAll(out, buffer.get(), static_cast<std::size_t>(n), name);
    }
}

} // namespace

// The verified copy. `written` learns the destination as soon as this call has
// created it, so a caller's clean-up removes only what was written here.
void copyInto(Fd source, const Library::Path& name, const Library::Path& dest,
              const std::string& expected, Place place, std::vector<Library::Path>* written) {
    struct stat info {};
    if (sys::table().fstat(source.get(), &info) != 0) {
        throw SystemError::of("read", name, errno);
    }
    if (!S_ISREG(info.st_mode)) {
        throw Problem(std::string(messages::notRegular));
    }
    const Library::Path folder =
        dest.parent_path().empty() ? Library::Path(".") : dest.parent_path();
    const std::vector<Library::Path> created = files::makeFolders(folder, place);

    Fd out(sys::table().open(dest.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                             0600));
    if (!out) {
        throw SystemError::of("copy", name, errno);
    }
    if (written != nullptr) {
        written->push_back(dest);
    }
    if (sys::table().fchmod(out.get(), 0600) != 0 && !tolerated(place, errno)) {
        throw SystemError::of("set the permissions of", dest, errno);
    }
    transfer(source.get(), out.get(), info.st_size, name);
    source.reset();
    if (sys::table().fsync(out.get()) != 0) {
        throw SystemError::of("copy", name, errno);
    }
    if (out.close() != 0) {
        throw SystemError::of("copy", name, errno);
    }
    files::syncFolder(folder, place);
    for (const auto& made : created) {
        files::syncFolder(made.parent_path().empty() ? Library::Path(".") : made.parent_path(),
                          place);
    }

    // The proof reads the copy back by its name, as every later reader will.
    const Fd check(sys::table().open(dest.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0));
    if (!check) {
        throw SystemError::of("open", dest, errno);
    }
    if (digest(check.get(), dest) != expected) {
        throw Problem(std::string(messages::failedVerification));
    }
}

void Library::copy(const Path& source, const Path& dest, const std::string& expected,
                   files::Place place) const {
    copyInto(files::openSource(source), source, dest, expected, place, nullptr);
}

void Library::copy(Fd source, const Path& dest, const std::string& expected,
                   files::Place place) const {
    const Path name = nameOf(source.get());
    copyInto(std::move(source), name, dest, expected, place, nullptr);
}

} // namespace quillbox

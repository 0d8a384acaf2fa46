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
#include <system_error>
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

// Starts writing the copy's dirty pages to the disk without waiting for them,
// every `stride` bytes while the copy is made and for the whole file once it
// is, so that the disk works while the copy is made and while the proof reads
// it back (from the page cache), and the fsync after finds little left to do.
// A file system that does not offer it is no failure: the fsync does all the
// work then.
class WriteBack {
public:
    static constexpr off_t stride = off_t{16} << 20;

    WriteBack(int fd, const Library::Path& name)
        : fd_(fd)
        , name_(name) {}

    void wrote(std::size_t size) {
        end_ += static_cast<off_t>(size);
        if (end_ - from_ >= stride) {
            start(from_, end_ - from_);
            from_ = end_;
        }
    }
    void finish() { start(0, 0); }

private:
    void start(off_t offset, off_t size) {
        while (offered_ &&
               sys::table().sync_file_range(fd_, offset, size, SYNC_FILE_RANGE_WRITE) != 0) {
            const int code = errno;
            if (code == ENOSYS || code == EINVAL || code == ESPIPE || code == EOPNOTSUPP) {
                offered_ = false;
            } else if (code != EINTR) {
                throw SystemError::of("copy", name_, code);
            }
        }
    }

    int fd_;
    const Library::Path& name_;
    bool offered_ = true;
    off_t from_ = 0;
    off_t end_ = 0;
};

// Copies in the kernel from the current position of `in` to the end (no bytes
// pass through this process, and some file systems share the blocks).
// Returns false when the kernel refuses, for the plain loop to go on from
// where it stopped.
bool kernelCopy(int in, int out, off_t size, const Library::Path& name, WriteBack& writeBack) {
    const auto request = static_cast<std::size_t>(WriteBack::stride);
    std::uintmax_t copied = 0;
    for (;;) {
        const ssize_t n = sys::table().copy_file_range(in, nullptr, out, nullptr, request, 0);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP ||
                errno == ENOTSUP) {
                return false;
            }
            throw SystemError::of("copy", name, errno);
        }
        if (n == 0) {
            // Some file systems report an empty file here although it has
            // content; those get the plain loop.
            return copied > 0 || size == 0;
        }
        copied += static_cast<std::uintmax_t>(n);
        writeBack.wrote(static_cast<std::size_t>(n));
    }
}

// Copies from the current position of `in` to the end: in the kernel where it
// can, otherwise in a read and write loop of 1 MiB blocks.
void transfer(int in, int out, off_t size, const Library::Path& name) {
    WriteBack writeBack(out, name);
    if (!kernelCopy(in, out, size, name, writeBack)) {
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
                break;
            }
            writeAll(out, buffer.get(), static_cast<std::size_t>(n), name);
            writeBack.wrote(static_cast<std::size_t>(n));
        }
    }
    writeBack.finish();
}

} // namespace

void copyInto(Fd source, const Library::Path& name, const Library::Path& dest,
              const std::string& expected, Place place, std::vector<Library::Path>* written) {
    CopyBatch now;
    copyInto(std::move(source), name, dest, expected, place, written, now);
    now.sync();
}

void copyInto(Fd source, const Library::Path& name, const Library::Path& dest,
              const std::string& expected, Place place, std::vector<Library::Path>* written,
              CopyBatch& batch) {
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

    // The batch's fsync of the copy runs while the proof below reads it.
    std::vector<Library::Path> changed{folder};
    for (const auto& made : created) {
        changed.push_back(made.parent_path().empty() ? Library::Path(".") : made.parent_path());
    }
    batch.hold(std::move(out), name, changed, place);

    // The proof reads the copy back by its name, as every later reader will.
    const Fd check(sys::table().open(dest.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0));
    if (!check) {
        throw SystemError::of("open", dest, errno);
    }
    if (digest(check.get(), dest) != expected) {
        throw Problem(std::string(messages::failedVerification));
    }
}

CopyBatch::~CopyBatch() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) {
        worker_.join();
    }
}

void CopyBatch::hold(Fd copy, std::filesystem::path name,
                     const std::vector<std::filesystem::path>& folders, files::Place place) {
    if (failure_) {
        std::rethrow_exception(failure_);
    }
    std::unique_lock lock(mutex_);
    for (;;) {
        if (error_ != 0) {
            fail(std::make_exception_ptr(SystemError::of("copy", failed_, error_)));
        }
        closeSynced(lock);
        if (waiting_.size() < limit) {
            break;
        }
        changed_.wait(lock);
    }
    for (const auto& folder : folders) {
        const bool known = std::any_of(folders_.begin(), folders_.end(), [&](const Folder& f) {
            return f.path == folder && f.place == place;
        });
        if (!known) {
            folders_.push_back({folder, place});
        }
    }
    if (!worker_.joinable() && !alone_) {
        try {
            worker_ = std::thread(&CopyBatch::work, this);
        } catch (const std::system_error&) {
            alone_ = true;
        }
    }
    if (alone_) {
        // No thread to spare: the copy is synced here and now.
        if (sys::table().fsync(copy.get()) != 0) {
            fail(std::make_exception_ptr(SystemError::of("copy", name, errno)));
        }
        synced_.push_back({std::move(copy), std::move(name)});
        return;
    }
    waiting_.push_back({std::move(copy), std::move(name)});
    changed_.notify_all();
}

void CopyBatch::sync() {
    if (failure_) {
        std::rethrow_exception(failure_);
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return waiting_.empty() && !busy_; });
    if (error_ != 0) {
        fail(std::make_exception_ptr(SystemError::of("copy", failed_, error_)));
    }
    closeSynced(lock);
    lock.unlock();
    try {
        for (const auto& folder : folders_) {
            files::syncFolder(folder.path, folder.place);
        }
    } catch (...) {
        fail(std::current_exception());
    }
    folders_.clear();
}

// The worker: fsyncs the waiting copies in order. The first fsync commits
// the journal transaction that holds every copy made so far; the next ones
// mostly find their data written and their metadata committed.
void CopyBatch::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stop_ || !waiting_.empty(); });
        if (stop_) {
            return;
        }
        Copy copy = std::move(waiting_.front());
        waiting_.pop_front();
        busy_ = true;
        const bool failed = error_ != 0;
        lock.unlock();
        const int code = !failed && sys::table().fsync(copy.fd.get()) != 0 ? errno : 0;
        lock.lock();
        busy_ = false;
        if (code != 0) {
            error_ = code;
            failed_ = copy.name;
        }
        synced_.push_back(std::move(copy));
        changed_.notify_all();
    }
}

void CopyBatch::closeSynced(std::unique_lock<std::mutex>& lock) {
    std::vector<Copy> done;
    done.swap(synced_);
    lock.unlock();
    int code = 0;
    std::filesystem::path name;
    for (auto& copy : done) {
        if (copy.fd.close() != 0 && code == 0) {
            code = errno;
            name = copy.name;
        }
    }
    lock.lock();
    if (code != 0) {
        fail(std::make_exception_ptr(SystemError::of("copy", name, code)));
    }
}

void CopyBatch::fail(std::exception_ptr failure) {
    failure_ = failure;
    std::rethrow_exception(failure);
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

void Library::copy(const Path& source, const Path& dest, const std::string& expected,
                   files::Place place, CopyBatch& batch) const {
    copyInto(files::openSource(source), source, dest, expected, place, nullptr, batch);
}

} // namespace quillbox

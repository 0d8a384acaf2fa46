#include "storage/copy.h"

#include "model/messages.h"
#include "model/problem.h"
#include "model/sentence.h"
#include "storage/digest.h"
#include "storage/library.h"
#include "storage/overlap.h"
#include "storage/progress.h"
#include "storage/sys.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace quillbox {
namespace {

using files::Place;

constexpr std::size_t block = 0x100000;
// From this size on, an import's copy is hashed and proved on two more
// threads while it is written; a smaller one is not worth starting them, and
// the batch proves it with the others.
constexpr off_t overlapFrom = 4 * static_cast<off_t>(block);

// Starts writing the copy's dirty pages to the disk without waiting for them,
// every `stride` bytes while the copy is made and for the whole file once it
// is, so that the disk works while the copy is made and while the proof reads
// it back (from the page cache), and the fsync after finds little left to do.
// A file system that does not offer it is no failure: the fsync does all the
// work then.
class WriteBack {
public:
    // Measured by bench/thresholds_bench (256 MiB copy then fsync, machine
    // loaded): strides of 4 and 64 MiB copy within 5 % of 16 MiB's speed.
    // An import's copy, written as fast as it is hashed, left 0.1 to 0.2 s
    // of write-back for the last start with 16 MiB (bench/transfer_bench,
    // 1 GiB) and none with 4 MiB.
    static constexpr off_t stride = off_t{4} << 20;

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
                throw SystemError::of(QB_SENTENCE("Core", "copy"), name_, code);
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
bool kernelCopy(int in, int out, off_t size, const Library::Path& name, WriteBack& writeBack,
                Progress* progress) {
    // With progress to report, the requests are the size of its blocks.
    const auto request = progress != nullptr ? block : static_cast<std::size_t>(WriteBack::stride);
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
            throw SystemError::of(QB_SENTENCE("Core", "copy"), name, errno);
        }
        if (n == 0) {
            // Some file systems report an empty file here although it has
            // content; those get the plain loop.
            return copied > 0 || size == 0;
        }
        copied += static_cast<std::uintmax_t>(n);
        writeBack.wrote(static_cast<std::size_t>(n));
        progress::advance(progress, static_cast<std::uint64_t>(n));
    }
}

// Copies from the current position of `in` to the end: in the kernel where it
// can, otherwise in a read and write loop of 1 MiB blocks.
void transfer(int in, int out, off_t size, const Library::Path& name, Progress* progress) {
    WriteBack writeBack(out, name);
    if (!kernelCopy(in, out, size, name, writeBack, progress)) {
        const auto buffer = std::make_unique_for_overwrite<unsigned char[]>(block);
        for (;;) {
            const ssize_t n = files::readSome(in, buffer.get(), block);
            if (n < 0) {
                throw SystemError::of(QB_SENTENCE("Core", "read"), name, errno);
            }
            if (n == 0) {
                break;
            }
            files::writeAll(
                out, {reinterpret_cast<const char*>(buffer.get()), static_cast<std::size_t>(n)},
                name, "copy");
            writeBack.wrote(static_cast<std::size_t>(n));
            progress::advance(progress, static_cast<std::uint64_t>(n));
        }
    }
    writeBack.finish();
}

// Opens the folder a copy goes into without following a link: a link
// standing in the folder's place would send the copy outside the library.
Fd openInto(const Library::Path& folder, const Library::Path& name) {
    Fd into(sys::table().open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0));
    if (!into) {
        if (errno == ELOOP || errno == ENOTDIR) {
            throw Problem(QB_SENTENCE("Core", "“%1” is a link or a file, not a folder; nothing "
                                              "was copied into it."),
                          {folder.string()});
        }
        throw SystemError::of(name == folder ? QB_SENTENCE("Core", "open")
                                             : QB_SENTENCE("Core", "copy"),
                              name, errno);
    }
    return into;
}

// Creates the file `dest` names inside the opened folder `into`, for the
// bytes of the regular file `source` (whose look at opening goes to `info`).
// The file is created relative to the folder's descriptor, so a folder
// swapped for a link after it was opened changes nothing. `created` is set
// once the file exists.
Fd createCopy(int source, const Library::Path& name, int into, const Library::Path& dest,
              Place place, bool& created, struct stat& info) {
    if (sys::table().fstat(source, &info) != 0) {
        throw SystemError::of(QB_SENTENCE("Core", "read"), name, errno);
    }
    if (!S_ISREG(info.st_mode)) {
        throw Problem(std::string(messages::notRegular));
    }
    Fd out(sys::table().openat(into, dest.filename().c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out) {
        throw SystemError::of(QB_SENTENCE("Core", "copy"), name, errno);
    }
    created = true;
    if (sys::table().fchmod(out.get(), 0600) != 0 &&
        !files::tolerated(place, errno, {EPERM, ENOTSUP, EOPNOTSUPP})) {
        throw SystemError::of(QB_SENTENCE("Core", "set the permissions of"), dest, errno);
    }
    return out;
}

// Creates the copy and writes every byte of `source` to it, starting its
// write-back on the way.
Fd writeCopy(Fd source, const Library::Path& name, int into, const Library::Path& dest, Place place,
             bool& created, Progress* progress) {
    struct stat info {};
    Fd out = createCopy(source.get(), name, into, dest, place, created, info);
    transfer(source.get(), out.get(), info.st_size, name, progress);
    return out;
}

// The proof reads the copy back through the folder it was written into, as
// a second descriptor of its own.
Fd openProof(int into, const Library::Path& dest) {
    Fd check(
        sys::table().openat(into, dest.filename().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0));
    if (!check) {
        throw SystemError::of(QB_SENTENCE("Core", "open"), dest, errno);
    }
    return check;
}

} // namespace

void copyInto(Fd source, const Library::Path& name, const Library::Path& dest,
              const std::string& expected, Place place, std::vector<Library::Path>* written,
              Progress* progress) {
    CopyBatch now(progress);
    copyInto(std::move(source), name, dest, expected, place, written, now);
    now.sync();
}

void copyInto(Fd source, const Library::Path& name, const Library::Path& dest,
              const std::string& expected, Place place, std::vector<Library::Path>* written,
              CopyBatch& batch) {
    const Library::Path folder =
        dest.parent_path().empty() ? Library::Path(".") : dest.parent_path();
    const std::vector<Library::Path> created = files::makeFolders(folder, place);
    const Fd into = openInto(folder, name);
    std::vector<Fd> held;
    std::vector<CopyBatch::Gained> changed = openParents(created, held);
    changed.push_back({into.get(), folder});
    bool made = false;
    try {
        copyAt(std::move(source), name, into.get(), dest, expected, place, made, changed, batch);
    } catch (...) {
        if (made && written != nullptr) {
            written->push_back(dest);
        }
        throw;
    }
    if (written != nullptr) {
        written->push_back(dest);
    }
}

void copyAt(Fd source, const Library::Path& name, int into, const Library::Path& dest,
            const std::string& expected, Place place, bool& created,
            const std::vector<CopyBatch::Gained>& folders, CopyBatch& batch) {
    Fd out = writeCopy(std::move(source), name, into, dest, place, created, batch.progress());
    Fd proof = openProof(into, dest);
    batch.hold(std::move(out), std::move(proof), name, dest, expected, folders, place);
}

std::string copyHashed(Fd source, const Library::Path& name, int into, const Library::Path& dest,
                       Place place, bool& created, const std::vector<CopyBatch::Gained>& folders,
                       CopyBatch& batch) {
    struct stat info {};
    Fd out = createCopy(source.get(), name, into, dest, place, created, info);
    timespec opened{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &opened);
    Fd again;
    if (CopyBatch::recent(info, opened)) {
        again = Fd(sys::table().fcntl(source.get(), F_DUPFD_CLOEXEC, 0));
        if (!again) {
            throw SystemError::of(QB_SENTENCE("Core", "copy"), name, errno);
        }
    }
    Fd proof = openProof(into, dest);
    WriteBack writeBack(out.get(), name);
    const auto wrote = [&](std::size_t size) { writeBack.wrote(size); };
    std::optional<std::string> sum;
    if (info.st_size >= overlapFrom) {
        sum =
            copyProving(source.get(), out.get(), proof.get(), name, dest, batch.progress(), wrote);
        if (sum) {
            // Proved while it was written: the batch only syncs it.
            proof.reset();
        }
    }
    if (!sum) {
        sum = copyHashing(source.get(), out.get(), name, batch.progress(), wrote);
    }
    // A small copy's write-back is left to the batch's fsyncs, which run
    // side by side: starting it here costs the importing thread a call for
    // each copy and gained nothing (bench/transfer_bench, 1,000 copies).
    if (info.st_size >= overlapFrom) {
        writeBack.finish();
    }
    batch.hold(std::move(out), std::move(proof), name, dest, *sum, folders, place,
               CopyBatch::Origin{name, info, std::move(again)});
    return std::move(*sum);
}

std::vector<CopyBatch::Gained> openParents(const std::vector<Library::Path>& made,
                                           std::vector<Fd>& held) {
    std::vector<CopyBatch::Gained> parents;
    for (const auto& folder : made) {
        const Library::Path parent =
            folder.parent_path().empty() ? Library::Path(".") : folder.parent_path();
        Fd fd = files::openFolder(parent, true);
        if (!fd) {
            throw SystemError::of(QB_SENTENCE("Core", "open"), parent, errno);
        }
        parents.push_back({fd.get(), parent});
        held.push_back(std::move(fd));
    }
    return parents;
}

Fd openCopyFolder(const Library::Path& folder) {
    return openInto(folder, folder);
}

} // namespace quillbox

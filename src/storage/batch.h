#pragma once

#include "storage/fd.h"
#include "storage/files.h"

#include <cstddef>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace quillbox {

class Progress;

// Copies written but not yet proved nor synced, filled by the batch form of
// Library::copy, so that many small copies share one journal commit instead
// of waiting for one each. `sync` proves every copy against its digest,
// reading it back by its name, while other threads fsync the copies (one
// for a few copies, up to sixteen for many, whose fsyncs share the flushes; the
// disk works while the digests are made); then it closes them and fsyncs each
// folder that gained entries. It raises SystemError at the first failure of
// the file system, else Problem(messages::failedVerification) when a copy
// differs. A copy is durable and proved only once `sync` has returned, so
// nothing may announce the copies (rename a folder into place, save an index)
// before that. After a failure the batch is spent: every later `hold` or
// `sync` raises the same error. At most `limit()` copies wait at a time (each
// holds two descriptors; the limit is an eighth of the process's descriptor
// limit); the copy that would exceed it syncs and proves the copies first
// (their folders are synced by `sync`, each once, through a descriptor the
// batch holds from the copy that named it). Destroying a
// batch closes its copies without syncing them. With `progress`, the bytes
// written and proved are reported, each 1 MiB block a progress point (a stop
// raises Stopped there, and the batch is spent as after a failure).
class CopyBatch {
public:
    static std::size_t limit();

    // A folder that gained an entry with a copy: its opened descriptor (the
    // batch keeps a duplicate of it until the folder is synced) and its name
    // for messages.
    struct Gained {
        int fd;
        std::filesystem::path name;
    };

    explicit CopyBatch(Progress* progress = nullptr)
        : progress_(progress) {}
    CopyBatch(CopyBatch&&) noexcept = default;
    CopyBatch& operator=(CopyBatch&&) noexcept = default;
    ~CopyBatch() = default;

    // The source of a copy as it was looked at when it was opened (fstat),
    // and the path it was opened by.
    struct Origin {
        std::filesystem::path path;
        struct stat seen;
        // Held only for a source that changed just before it was opened
        // (see `recent`): the same open file, to read it once more.
        Fd again;
    };
    // Whether the file system's times cannot tell a later change of a source
    // seen as `seen` just before `opened` (the coarse wall clock).
    static bool recent(const struct stat& seen, const timespec& opened);

    // Takes over a copy whose bytes are all written: `copy`, open for
    // writing, and `proof`, the same file opened again by its name `dest` for
    // reading, or no descriptor for a copy already proved against `expected`.
    // `name` names the copy in the sentence of a failure; `folders` gained
    // entries with it. With `origin`, once the copies are proved, its path is
    // looked at again (lstat): anything but the same regular file with the
    // same size and times fails the proof (the digest was made from the bytes
    // copied, so a source that changed since is caught there). The file
    // system's clock moves in ticks of a few milliseconds, so a source that
    // had changed just before it was opened could change again without its
    // times moving: such a source comes with `again` and is read once more
    // through it, from its start, and must give `expected`.
    void hold(Fd copy, Fd proof, std::filesystem::path name, std::filesystem::path dest,
              std::string expected, const std::vector<Gained>& folders, files::Place place,
              std::optional<Origin> origin = std::nullopt);
    void sync();
    Progress* progress() const { return progress_; }

private:
    struct Copy {
        Fd fd;
        Fd proof;
        std::filesystem::path name;
        std::filesystem::path dest;
        std::string expected;
        std::optional<Origin> origin;
    };
    struct Folder {
        Fd fd;
        std::filesystem::path path;
        files::Place place;
    };
    void flush(bool withFolders);
    void settle(bool withFolders);

    std::vector<Copy> copies_;
    std::vector<Folder> folders_;
    std::exception_ptr failure_;
    Progress* progress_ = nullptr;
};

} // namespace quillbox

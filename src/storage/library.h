#pragma once

#include "model/firm.h"
#include "storage/fd.h"
#include "storage/files.h"

#include <cstddef>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace quillbox {

// Copies written but not yet proved nor synced, filled by the batch form of
// Library::copy, so that many small copies share one journal commit instead
// of waiting for one each. `sync` proves every copy against its digest,
// reading it back by its name, while a second thread fsyncs the copies (the
// disk works while the digests are made); then it closes them and fsyncs each
// folder that gained entries. It raises SystemError at the first failure of
// the file system, else Problem(messages::failedVerification) when a copy
// differs. A copy is durable and proved only once `sync` has returned, so
// nothing may announce the copies (rename a folder into place, save an index)
// before that. After a failure the batch is spent: every later `hold` or
// `sync` raises the same error. At most `limit()` copies wait at a time (each
// holds two descriptors; the limit is an eighth of the process's descriptor
// limit); the copy that would exceed it syncs the batch first. Destroying a
// batch closes its copies without syncing them.
class CopyBatch {
public:
    static std::size_t limit();

    CopyBatch() = default;
    CopyBatch(CopyBatch&&) noexcept = default;
    CopyBatch& operator=(CopyBatch&&) noexcept = default;
    ~CopyBatch() = default;

    // Takes over a copy whose bytes are all written: `copy`, open for
    // writing, and `proof`, the same file opened again by its name `dest` for
    // reading. `name` names the copy in the sentence of a failure; `folders`
    // gained entries with it.
    void hold(Fd copy, Fd proof, std::filesystem::path name, std::filesystem::path dest,
              std::string expected, const std::vector<std::filesystem::path>& folders,
              files::Place place);
    void sync();

private:
    struct Copy {
        Fd fd;
        Fd proof;
        std::filesystem::path name;
        std::filesystem::path dest;
        std::string expected;
    };
    struct Folder {
        std::filesystem::path path;
        files::Place place;
    };
    void settle();

    std::vector<Copy> copies_;
    std::vector<Folder> folders_;
    std::exception_ptr failure_;
};

// The library folder: the index "library.json" and one folder of verified
// document copies per business. Move-only: it holds the library's lock.
class Library {
public:
    using Path = std::filesystem::path;

    // Creates `root` and any missing parents with 0700 (an existing folder is
    // kept as it is) and takes an exclusive lock on ".lock" in it. Raises
    // SystemError when the folder cannot be made, and
    // Problem("Another Quillbox is using this library.") when another process
    // holds the lock.
    static Library init(const Path& root);

    Library(Library&&) noexcept = default;
    Library& operator=(Library&&) noexcept = default;
    ~Library() = default;

    const Path& root() const { return root_; }
    Path index() const { return root_ / "library.json"; }

    // The list of businesses in file order; empty when no entry exists at the
    // index (tested with lstat). Raises SystemError (unreadable), DecodeError
    // (not the stored form) or Problem(messages::invalidLibrary) (a business
    // breaks a rule). After a successful load, leftover temporary files in
    // the root are removed. A failed load changes nothing on disk.
    std::vector<Firm> load() const;

    // Raises Problem(messages::invalidLibrary) when `firm` may not be stored.
    static void validate(const Firm& firm);

    // Validates every business, then replaces the index atomically and
    // durably. On failure the old index is left byte for byte.
    void save(const std::vector<Firm>& firms) const;

    // Path of a record's stored copy: root / firm id / leaf. No file access.
    Path file(const Firm& firm, const Record& record) const;

    // Copies `source` to `dest` and proves the copy against `expected`.
    // Opens the source once (O_NOFOLLOW | O_NONBLOCK) and copies from that
    // descriptor; creates dest's folder (and parents) with 0700, dest with
    // O_EXCL and 0600, fsyncs the copy and every folder that gained entries.
    // Raises Problem(messages::notRegular) for a link or non-regular source,
    // Problem(messages::failedVerification) when the digest differs, and
    // SystemError for any file-system failure. Never removes anything: a copy
    // written before a failure stays for the caller.
    void copy(const Path& source, const Path& dest, const std::string& expected,
              files::Place place = files::Place::library) const;
    // The same from a source the caller opened with files::openSourceAt.
    void copy(Fd source, const Path& dest, const std::string& expected,
              files::Place place = files::Place::library) const;
    // The same, leaving the proof, the fsync of the copy and those of the
    // folders that gained entries to `batch`: the copy is proved and durable
    // once batch.sync() has returned.
    void copy(const Path& source, const Path& dest, const std::string& expected, files::Place place,
              CopyBatch& batch) const;

    // Imports `sources` as new records at the front of `firm.records`, all or
    // nothing: on failure every copy this call created is removed (records it
    // already inserted stay in `firm`; the caller discards it).
    void attach(const std::vector<Path>& sources, const Record& tmpl, Firm& firm) const;

private:
    Library(Path root, Fd lock)
        : root_(std::move(root))
        , lock_(std::move(lock)) {}

    Path root_;
    Fd lock_;
};

} // namespace quillbox

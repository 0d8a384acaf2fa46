#pragma once

#include "model/firm.h"
#include "storage/fd.h"
#include "storage/files.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quillbox {

// Copies whose fsyncs are still owed, filled by the batch form of
// Library::copy. A worker thread fsyncs each copy as soon as it is held,
// while the caller goes on (proving the copy, making the next one): the first
// fsync commits the journal transaction that holds every copy made so far, so
// many small copies share a few commits instead of waiting for one each.
// `sync` waits for those fsyncs, closes the copies, fsyncs each folder that
// gained entries, and raises SystemError at the first failure. A copy is
// durable only once `sync` has returned, so nothing may announce the copies
// (rename a folder into place, save an index) before that. After a failure
// the batch is spent: every later `hold` or `sync` raises the same error. At
// most `limit` copies wait at a time; `hold` waits for room. Destroying a
// batch waits for an fsync under way and closes the rest without syncing.
class CopyBatch {
public:
    static constexpr std::size_t limit = 128;

    CopyBatch() = default;
    ~CopyBatch();
    CopyBatch(const CopyBatch&) = delete;
    CopyBatch& operator=(const CopyBatch&) = delete;

    // Takes over `copy`, an open file whose bytes are all written (`name`
    // names it in the sentence of a failure), and `folders`, whose entries
    // changed with it.
    void hold(Fd copy, std::filesystem::path name,
              const std::vector<std::filesystem::path>& folders, files::Place place);
    void sync();

private:
    struct Copy {
        Fd fd;
        std::filesystem::path name;
    };
    struct Folder {
        std::filesystem::path path;
        files::Place place;
    };
    void work();
    // Closes the copies the worker has synced; the caller's thread does it.
    void closeSynced(std::unique_lock<std::mutex>& lock);
    [[noreturn]] void fail(std::exception_ptr failure);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Copy> waiting_; // for the worker's fsync
    std::vector<Copy> synced_; // for the caller's close
    bool busy_ = false;        // the worker holds a copy outside both lists
    bool stop_ = false;
    bool alone_ = false; // no worker thread could be started
    int error_ = 0;      // the worker's first failed fsync
    std::filesystem::path failed_;
    std::thread worker_;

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
    // The same, proving the copy here but leaving its fsync and those of the
    // folders that gained entries to `batch`: the copy is durable once
    // batch.sync() has returned.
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

#pragma once

#include "model/codec.h"
#include "model/firm.h"
#include "storage/batch.h"
#include "storage/fd.h"
#include "storage/files.h"

#include <cstddef>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace quillbox {

class Progress;

// The library folder: the index "library.json" and one folder of verified
// document copies per business. Move-only: it holds the library's lock.
// Threads: `root()`, `index()` and `file()` only compute names and are safe
// from any thread; the members that touch files run on one thread at a time
// (the desk's job thread while a job runs, else the window's).
class Library {
public:
    using Path = std::filesystem::path;

    // Creates `root` and any missing parents with 0700 (an existing folder is
    // kept as it is) and takes an exclusive lock on ".lock" in it. Raises
    // SystemError when the folder cannot be made, and
    // Problem("Another Quillbox is using this library.") when another process
    // holds the lock.
    static Library init(const Path& root);

    Library(Library&&) noexcept;
    Library& operator=(Library&&) noexcept;
    ~Library();

    // The most records (entries and documents) a business may hold; validation
    // refuses a business with more.
    static constexpr std::size_t maxRecords = 99'999;

    const Path& root() const { return root_; }
    Path index() const { return root_ / "library.json"; }

    // The list of businesses in file order; empty when no entry exists at the
    // index (tested with lstat). Raises SystemError (unreadable), DecodeError
    // (not the stored form) or Problem(messages::invalidLibrary) (a business
    // breaks a rule). After a successful load, what an interrupted import or
    // restore left is settled against the loaded index (its pending record:
    // the names it gave that the index names stay, the others go), then
    // leftover temporary files in the root and the business folders are
    // removed. A failed load changes nothing on disk. With `progress`, the
    // reading of the index is reported.
    std::vector<Firm> load(Progress* progress = nullptr) const;

    // Raises Problem(messages::invalidLibrary) when `firm` may not be stored.
    static void validate(const Firm& firm);

    struct Attached;
    // What one save writes: the businesses in file order, each read where
    // it is (a business's checklist may be given apart from it, so that a
    // change of the checklist alone is saved without a copy of the records),
    // and, after an import or a restore, what `attached` wrote under
    // temporary names. They are only read, and must not change until the
    // call has returned.
    struct Save {
        std::span<const codec::Part> firms;
        Attached* attached = nullptr;
        Progress* progress = nullptr;
    };
    // The parts that save a whole list of businesses.
    static std::vector<codec::Part> parts(const std::vector<Firm>& firms);

    // Validates every business, then replaces the index atomically and
    // durably. On failure the old index is left byte for byte. The index
    // replaced is kept as an earlier version (storage/versions.h): once the
    // new index is durable, the old one's second name moves into "versions";
    // then the versions are compressed and pruned (for a large index on a
    // thread of the library's own, which the next save and the library's
    // end wait for). Keeping a version never fails a save. With
    // `progress`, the index rename is the commit point (files::write).
    // With `attached`: past the commit point, once the new index is written
    // and synced, a pending record naming what it wrote is written durably
    // in the root, `finish(attached)` gives the copies their final names,
    // and the index takes its own; then the record goes. A kill in between
    // leaves the record for the next load to settle. A failure anywhere
    // leaves the old index; the caller then takes the copies (and the
    // record) out with `discard(attached)`.
    void save(const Save& request) const;

    // Whether saves keep earlier versions (they do unless told otherwise, which
    // only measurements do, to compare a save without them).
    void keepVersions(bool on) { versions_ = on; }
    // Waits until the upkeep of the versions after the last save has ended,
    // so that what reads them (the check, the versions' sheet) finds each
    // in one form. Any thread that may touch the library's files.
    void awaitVersions() const;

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
    // The same from a source the caller opened with files::openSourceAt,
    // reporting to `progress` (bytes copied and proved; 1 MiB blocks are
    // progress points).
    void copy(Fd source, const Path& dest, const std::string& expected,
              files::Place place = files::Place::library, Progress* progress = nullptr) const;
    // The same, leaving the proof, the fsync of the copy and those of the
    // folders that gained entries to `batch`: the copy is proved and durable
    // once batch.sync() has returned.
    void copy(const Path& source, const Path& dest, const std::string& expected, files::Place place,
              CopyBatch& batch) const;

    // What an import or a restore wrote under temporary names: the copies
    // of an import inside their business folder, or the whole folder of a
    // restored business in the library folder. Nothing names them until
    // `finish` renames them, so a program killed before that leaves only
    // names that the next load sweeps. Move-only: it holds the folder the
    // names are in, opened once.
    struct Attached {
        struct Copy {
            std::string temporary;
            std::string leaf;
            Path source; // names the copy in messages
            bool named = false;
        };
        Path folder;            // the business folder
        bool madeFolder = true; // it did not exist before the import
        Fd into;                // the business folder, or the library folder for a restore
        Fd root;                // the library folder, where an import made the business folder
        std::vector<Copy> copies;
        // A restored business: its folder's temporary name in the library
        // folder, and the backup it came from (for messages).
        std::string staged;
        Path backup;
        bool stagedNamed = false;
        // The record of the names about to appear (see storage/pending.h),
        // once the save has begun writing it; empty before and after.
        Path pending;
    };

    // Imports `sources` as new records at the front of `firm.records`, the
    // last source first, all or nothing: each source is opened once, refused
    // when its name is not an accepted type, copied under a temporary name
    // into the business folder (opened once, a link refused) while its digest
    // is made from the bytes copied (storage/copy.h: copyHashed), and refused
    // when a record of `known` (the business as it is kept, when `firm`
    // holds only the records being made; `firm` itself by default) or an
    // earlier source has that digest; the copies are proved and synced, and
    // the sources found unchanged, before the records are placed. The copies take
    // their final names with `finish` (which save(firms, attached) does last).
    // On failure every copy this call created is removed and `firm` is
    // unchanged. With `progress`: three passes over each source's bytes
    // (hash, copy, proof) and one file per source, each 1 MiB block a
    // progress point.
    [[nodiscard]] Attached attach(const std::vector<Path>& sources, const Record& tmpl, Firm& firm,
                                  Progress* progress = nullptr, const Firm* known = nullptr) const;
    // Gives what `attached` wrote its final names (a name that exists is
    // never replaced) and fsyncs the folder that holds them. Raises
    // SystemError; what was renamed before a failure is recorded, so
    // `discard` still finds it.
    static void finish(Attached& attached);
    // Removes what `attach` or a restore created, under whichever name it
    // has: the copies, and the business folder when the import made it and
    // it is empty again; a restored business's whole folder. Then, once the
    // folder that held them is synced, the pending record a failed save left.
    static void discard(const Attached& attached) noexcept;

private:
    // The memory of the last index text written, which the next save writes
    // again: memory newly taken for a large text is mapped in page by page,
    // and on the desk's job thread the allocator hands it back after each
    // save. It holds about the size of the index.
    struct Spare {
        std::mutex lock;
        std::string text;
    };

    // The versions' upkeep after a save, and the anchor text it reuses.
    struct Upkeep;

    Library(Path root, Fd lock);
    // Waits for the upkeep of the last save, then starts that of this one.
    void tend(std::uintmax_t indexBytes) const;

    // Above this size of the index, the versions are tended on a thread.
    static constexpr std::uintmax_t largeVersions = std::uintmax_t{4} << 20;

    std::string indexBytes(std::span<const codec::Part> firms) const;
    // The write of a save, without its version.
    void write(const Save& request, const std::string& bytes) const;
    void keep(std::string text) const;

    Path root_;
    Fd lock_;
    std::unique_ptr<Spare> spare_;
    std::unique_ptr<Upkeep> upkeep_;
    bool versions_ = true;
};

} // namespace quillbox

/*
 * Compares the library folder with the records that should describe it, and puts a damaged stored
 * copy right from its original. A check first surveys each business by looking at names and file
 * types, then hashes the surviving candidates in one go, and finally merges both sets of findings
 * back into record order. Indices tie the stages together: a business has one index in every list,
 * and a copy shares its index with its hash task and result. The check only reads; a replacement
 * proves a new copy under a temporary name before renaming it over the old one.
 */
#include "storage/check.h"

#include "model/messages.h"
#include "model/problem.h"
#include "model/sentence.h"
#include "storage/copy.h"
#include "storage/digest.h"
#include "storage/fd.h"
#include "storage/files.h"
#include "storage/hashing.h"
#include "storage/progress.h"
#include "storage/sys.h"
#include "storage/versions.h"

#include "model/codec.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace quillbox {
namespace {

using Path = std::filesystem::path;
using Kind = Finding::Kind;

// A stored copy to hash, with where its result goes.
struct Copy {
    // Index into both `audits` and `found` in check().
    std::size_t audit;
    std::size_t order; // the record's position in its business
    // Points into the list of businesses held by check(), which must stay alive and unaltered
    // until the hash results have been sorted out.
    const Record* record;
};

// `reason` stays empty for the kinds that say enough by themselves; only an unreadable copy brings
// the system's reason.
Finding about(const Record& record, Kind kind, std::string reason = {}) {
    Finding finding;
    finding.kind = kind;
    finding.record = record.id;
    finding.name = record.leaf();
    finding.reason = std::move(reason);
    finding.title = record.title;
    return finding;
}

// Looks at one business folder without entering anything that is not a real
// folder: the copies to hash go to `copies`, what the look already shows to
// `found` (with the record's position), the files no record names to `audit`.
void survey(int root, const Firm& firm, std::size_t index, Audit& audit, std::vector<Fd>& folders,
            std::vector<Copy>& copies, std::vector<HashTask>& tasks,
            std::vector<std::pair<std::size_t, Finding>>& found) {
    const std::string name = firm.id.text();
    audit.firm = firm.id;
    audit.name = firm.name;
    for (const auto& record : firm.records) {
        // Counts every record that names a file, before anything is looked at, so a copy that
        // turns out missing or unreachable still counts here but never in `verified`.
        audit.copies += record.filename.empty() ? 0 : 1;
    }
    Fd folder(sys::table().openat(root, name.c_str(),
                                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0));
    if (!folder) {
        // Saved at once, because the calls below may overwrite errno.
        const int code = errno;
        // An absent folder is no finding of its own: each record with a file is reported missing.
        // With three records of which the second names no file, positions 0 and 2 are reported.
        if (code == ENOENT) {
            for (std::size_t i = 0; i < firm.records.size(); ++i) {
                if (!firm.records[i].filename.empty()) {
                    found.emplace_back(i, about(firm.records[i], Kind::missing));
                }
            }
            return;
        }
        Finding finding;
        finding.kind = Kind::folder;
        finding.name = name;
        struct stat info {};
        // With O_DIRECTORY and O_NOFOLLOW together the error code alone does not tell a link from
        // a plain file, so the entry itself is looked at to choose the sentence.
        if (code == ELOOP || code == ENOTDIR) {
            const bool link =
                sys::table().fstatat(root, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(info.st_mode);
            finding.reason =
                link ? QB_SENTENCE("Core", "The business folder is a link, so it was not checked.")
                     : QB_SENTENCE("Core",
                                   "The business folder is not a folder, so it was not checked.");
        } else {
            finding.reason = "The business folder could not be opened: " + reasonOf(code) + ".";
        }
        // One finding stands for the whole business here; its records get none, since nothing is
        // known about their copies.
        audit.findings.push_back(std::move(finding));
        return;
    }
    std::set<std::string> named;
    for (std::size_t i = 0; i < firm.records.size(); ++i) {
        const Record& record = firm.records[i];
        if (record.filename.empty()) {
            continue;
        }
        std::string leaf = record.leaf();
        named.insert(leaf);
        struct stat info {};
        // Looked at without following links, so a link in a copy's place is reported as irregular
        // even when it leads to a good file.
        if (sys::table().fstatat(folder.get(), leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            const int code = errno;
            found.emplace_back(i, code == ENOENT ? about(record, Kind::missing)
                                                 : about(record, Kind::unreadable, reasonOf(code)));
        } else if (!S_ISREG(info.st_mode)) {
            found.emplace_back(i, about(record, Kind::irregular));
        } else {
            // Both lists must grow together: check() finds the record for result i through
            // `copies[i]`.
            copies.push_back({index, i, &record});
            // The task carries a bare descriptor number, not ownership, so the folder has to stay
            // open until the hashing is over.
            tasks.push_back({folder.get(), std::move(leaf),
                             static_cast<std::uint64_t>(info.st_size), info.st_dev, info.st_ino});
        }
    }
    std::vector<std::string> entries = files::names(folder.get());
    // A directory lists its entries in no particular order; sorting gives the same report each
    // time.
    std::sort(entries.begin(), entries.end());
    for (auto& entry : entries) {
        if (!named.contains(entry)) {
            Finding finding;
            finding.kind = Kind::unlisted;
            finding.name = std::move(entry);
            audit.findings.push_back(std::move(finding));
        }
    }
    // Hands the open folder to the caller, which keeps it past this call for the tasks queued
    // above.
    folders.push_back(std::move(folder));
}

// The folders in the library folder that no business names, by name; the
// program's own temporary folders (an interrupted restore's, which the next
// start-up sweeps) are left out.
std::vector<std::string> unnamed(int root, const std::vector<Firm>& firms) {
    std::set<std::string> named;
    for (const auto& firm : firms) {
        named.insert(firm.id.text());
    }
    std::vector<std::string> found;
    for (auto& entry : files::names(root)) {
        struct stat info {};
        // Only folders are reported; a loose file in the library folder is passed over, and so is
        // an entry that cannot be looked at.
        if (!named.contains(entry) && !files::isTemporary(entry) && entry != versions::folderName &&
            files::statAt(root, entry, info) && S_ISDIR(info.st_mode)) {
            found.push_back(std::move(entry));
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

std::vector<Audit> check(const Library& lib, const std::vector<Firm>& current, Progress* progress) {
    Fd root(sys::table().open(lib.root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (!root) {
        throw SystemError::of(QB_SENTENCE("Core", "open"), lib.root(), errno);
    }
    lib.awaitVersions();
    std::vector<versions::Unreadable> damaged;
    // Holds the records that `copies` points into, so it is const and declared ahead of them.
    // Versions that could not be read come back in `damaged` and become findings, not a failure of
    // the check.
    const std::vector<Firm> firms = versions::withEarlier(lib.root(), current, &damaged);
    std::vector<Finding> unreadable;
    for (auto& version : damaged) {
        Finding finding;
        finding.kind = Kind::version;
        finding.name = std::move(version.file);
        finding.reason = std::move(version.reason);
        unreadable.push_back(std::move(finding));
    }
    // Sized in full beforehand, so business i has its slot even when its survey ends early.
    std::vector<Audit> audits(firms.size());
    std::vector<Fd> folders;
    std::vector<Copy> copies;
    std::vector<HashTask> tasks;
    std::vector<std::vector<std::pair<std::size_t, Finding>>> found(firms.size());
    for (std::size_t i = 0; i < firms.size(); ++i) {
        survey(root.get(), firms[i], i, audits[i], folders, copies, tasks, found[i]);
    }
    const std::vector<Hashed> results = hashAll(tasks, progress);
    for (std::size_t i = 0; i < copies.size(); ++i) {
        const Hashed& result = results[i];
        const Record& record = *copies[i].record;
        auto& list = found[copies[i].audit];
        // The survey's answer may be out of date by now: a file can vanish or change its type
        // before it is hashed, so those outcomes are handled again here.
        switch (result.state) {
        case Hashed::State::done:
            if (result.digest == record.hash) {
                ++audits[copies[i].audit].verified;
            } else {
                list.emplace_back(copies[i].order, about(record, Kind::changed));
            }
            break;
        case Hashed::State::missing:
            list.emplace_back(copies[i].order, about(record, Kind::missing));
            break;
        case Hashed::State::irregular:
            list.emplace_back(copies[i].order, about(record, Kind::irregular));
            break;
        case Hashed::State::unreadable:
            list.emplace_back(copies[i].order,
                              about(record, Kind::unreadable, reasonOf(result.code)));
            break;
        }
    }
    for (std::size_t i = 0; i < firms.size(); ++i) {
        auto& list = found[i];
        // Survey findings were added before hash findings, so positions can be out of order:
        // record 1 missing and record 0 changed arrive as 1, 0 and leave as 0, 1. Only positions
        // are compared.
        std::stable_sort(list.begin(), list.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Finding> ordered;
        ordered.reserve(list.size() + audits[i].findings.size());
        for (auto& [order, finding] : list) {
            ordered.push_back(std::move(finding));
        }
        // Findings tied to no record of the business, such as unlisted files, follow those of its
        // records.
        for (auto& finding : audits[i].findings) {
            ordered.push_back(std::move(finding));
        }
        audits[i].findings = std::move(ordered);
    }
    if (std::vector<std::string> strays = unnamed(root.get(), firms);
        !strays.empty() || !unreadable.empty()) {
        // Added last and only when there is something to tell, so the result has one audit per
        // business, plus at most this one, marked by `library`.
        Audit& library = audits.emplace_back();
        library.library = true;
        for (auto& name : strays) {
            Finding finding;
            finding.kind = Kind::unnamed;
            finding.name = std::move(name);
            library.findings.push_back(std::move(finding));
        }
        for (auto& finding : unreadable) {
            library.findings.push_back(std::move(finding));
        }
    }
    return audits;
}

void replace(const Library& lib, const Firm& firm, const Record& record, const Path& original,
             Progress* progress) {
    if (record.filename.empty()) {
        throw Problem(QB_SENTENCE("Core", "This entry has no stored copy to replace."));
    }
    Fd source = files::openSource(original);
    struct stat info {};
    if (sys::table().fstat(source.get(), &info) != 0) {
        throw SystemError::of(QB_SENTENCE("Core", "read"), original, errno);
    }
    // Read once for the digest, once for the copy, once for its proof.
    progress::plan(progress, 3 * static_cast<std::uint64_t>(info.st_size), 1);
    progress::nextFile(progress);
    // Checked before anything in the library is touched: a wrong file is refused with the old copy
    // still in place.
    if (digest(source.get(), original, progress) != record.hash) {
        throw Problem(QB_SENTENCE("Core", "This file is not the original: its SHA-256 differs."));
    }
    // Hashing left the shared file offset at the end; the copy must start from the first byte.
    if (sys::table().lseek(source.get(), 0, SEEK_SET) != 0) {
        throw SystemError::of(QB_SENTENCE("Core", "read"), original, errno);
    }
    const Path folder = lib.root() / firm.id.text();
    // Remembered for the clean-up: a folder that was there before is never removed, even if it is
    // empty.
    const bool existed = sys::table().lstat(folder.c_str(), &info) == 0;
    if (existed && !S_ISDIR(info.st_mode)) {
        throw Problem(QB_SENTENCE(
            "Core", "The business folder is a link or not a folder, so nothing was replaced."));
    }
    // The copy is made, proved and renamed over the old one inside the
    // business folder opened once, so a link put in the folder's place on
    // the way changes nothing.
    const Path dest = lib.file(firm, record);
    const std::string temporary = files::temporaryName();
    Fd into;
    bool created = false;
    try {
        // `changed` holds plain descriptor numbers, so their owners in `held` must outlive the
        // copyAt call, where the batch takes its duplicates.
        std::vector<Fd> held;
        const std::vector<CopyBatch::Gained> changed =
            openParents(files::makeFolders(folder, files::Place::library), held);
        into = openCopyFolder(folder);
        CopyBatch now(progress);
        copyAt(std::move(source), original, into.get(), folder / temporary, record.hash,
               files::Place::library, created, changed, now);
        // Must come before the rename: a copy that fails its proof or its fsync raises here, while
        // the old one still has its name.
        now.sync();
        progress::commit(progress);
        // Both names lie in the one open folder, so the rename swaps the copy in a single step and
        // a reader finds either the old or the new.
        if (sys::table().renameat(into.get(), temporary.c_str(), into.get(),
                                  dest.filename().c_str()) != 0) {
            throw SystemError::of(QB_SENTENCE("Core", "replace"), dest, errno);
        }
        // The temporary name no longer exists, so a failure of the fsync below must not try to
        // remove it.
        created = false;
        // Makes the rename itself durable; the earlier sync covered the copy's content. An error
        // here is raised with the new copy already under its final name.
        if (sys::table().fsync(into.get()) != 0) {
            throw SystemError::of(QB_SENTENCE("Core", "save changes to"), folder, errno);
        }
    } catch (...) {
        if (created) {
            sys::table().unlinkat(into.get(), temporary.c_str(), 0);
        }
        if (!existed) {
            // Only an empty folder goes; one that holds anything else stays.
            sys::table().unlinkat(AT_FDCWD, folder.c_str(), AT_REMOVEDIR);
        }
        throw;
    }
}

} // namespace quillbox

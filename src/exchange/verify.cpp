/*
 * Checks an exported folder against the digests that its own index lists. The folder is opened
 * once, and what lies beneath it is reached from that descriptor. The index yields entries, each
 * entry becomes an item in the same order, and those naming a regular file inside “Documents” also
 * get a hash task. The tasks are hashed together, after which the results are carried back to the
 * items by position. A fault of one document is recorded in its item, while a fault of the index
 * or of “Documents” itself raises.
 */
#include "exchange/verify.h"

#include "exchange/listing.h"
#include "model/problem.h"
#include "model/sentence.h"
#include "storage/fd.h"
#include "storage/files.h"
#include "storage/sys.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <sys/stat.h>

namespace quillbox {
namespace {

namespace fs = std::filesystem;
using State = Proof::State;

constexpr std::string_view neither =
    QB_SENTENCE("Core", "This folder is not a Quillbox tax packet or backup.");
constexpr std::string_view prefix = "Documents/";

// The plain name inside "Documents" that `listed` names, or nothing when it
// names anything else: a path leading out, an absolute path, a sub-folder.
std::optional<std::string> plainName(const std::string& listed) {
    if (!listed.starts_with(prefix)) {
        return std::nullopt;
    }
    std::string name = listed.substr(prefix.size());
    // “Documents/a.pdf” yields “a.pdf”, while “Documents/sub/a.pdf” yields nothing. A NUL is
    // refused because a system call ends a name there, and would look at another file than the one
    // listed.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return name;
}

// The index `name` of the opened folder, opened without following a link;
// it must be a regular file.
Fd openIndex(int folder, const fs::path& path, const char* name) {
    struct stat info {};
    if (!files::statAt(folder, name, info)) {
        throw SystemError::of(QB_SENTENCE("Core", "open"), path, errno);
    }
    // Told apart before the open, because O_NOFOLLOW alone would only fail with a system error.
    if (S_ISLNK(info.st_mode)) {
        throw Problem(std::string("“") + name + "” is a link, so it was not opened.");
    }
    // O_NONBLOCK: should the entry have become a FIFO since, the open must
    // not wait for a writer.
    Fd fd(sys::table().openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0));
    // The entry may have been replaced since the first look, so its kind is judged again on the
    // descriptor that will be read.
    if (!fd || !files::statOf(fd.get(), info)) {
        throw SystemError::of(QB_SENTENCE("Core", "open"), path, errno);
    }
    if (S_ISDIR(info.st_mode)) {
        throw SystemError::of(QB_SENTENCE("Core", "open"), path, EISDIR);
    }
    if (!S_ISREG(info.st_mode)) {
        throw SystemError::of(QB_SENTENCE("Core", "open"), path, EINVAL, "Is not a regular file");
    }
    return fd;
}

// The entries of "Documents" that nothing lists, by name. A listing cut short
// is not the folder's content: a failure to read it raises SystemError.
std::vector<std::string> extras(int documents, const fs::path& path,
                                const std::set<std::string>& named) {
    // The listing gets its own descriptor, so closing it leaves `documents` open.
    const int own = sys::table().fcntl(documents, F_DUPFD_CLOEXEC, 0);
    if (own < 0) {
        throw SystemError::of(QB_SENTENCE("Core", "read"), path, errno);
    }
    // On success the stream owns `own` and closes it; on failure it must be closed here, after
    // saving errno, which close may change.
    DIR* walk = sys::table().fdopendir(own);
    if (walk == nullptr) {
        const int code = errno;
        sys::table().close(own);
        throw SystemError::of(QB_SENTENCE("Core", "read"), path, code);
    }
    const std::unique_ptr<DIR, int (*)(DIR*)> closing(walk, sys::table().closedir);
    std::vector<std::string> found;
    for (;;) {
        // readdir returns null both at the end and on a failure; only an errno cleared before the
        // call tells them apart.
        errno = 0;
        const dirent* entry = sys::table().readdir(walk);
        if (entry == nullptr) {
            if (errno != 0) {
                throw SystemError::of(QB_SENTENCE("Core", "read"), path, errno);
            }
            break;
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == ".." || named.contains(std::string(name))) {
            continue;
        }
        // Tested before adding, so exactly maxRecords extra entries pass and one more raises.
        if (found.size() == listing::maxRecords) {
            throw Problem(QB_SENTENCE(
                "Core", "“Documents” holds more than 99,999 files that are not listed, so the "
                        "folder was not verified."));
        }
        found.emplace_back(name);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// An entry of whatever kind counts, even a link or a folder, so that openIndex can name the
// precise fault.
bool present(int folder, const char* name) {
    struct stat info {};
    return files::statAt(folder, name, info);
}

Proof verify(const fs::path& folder, Progress* progress) {
    Fd top = files::openFolder(folder, true);
    if (!top) {
        if (errno == ENOTDIR) {
            throw Problem(std::string(neither));
        }
        throw SystemError::of(QB_SENTENCE("Core", "open"), folder, errno);
    }
    Proof proof;
    std::vector<listing::Listed> listed;
    if (present(top.get(), "Business.json")) {
        proof.kind = Proof::Kind::backup;
        const fs::path path = folder / "Business.json";
        // The temporary descriptor lives until the end of the statement, so it stays open while
        // the index is read.
        listed =
            listing::readBackup(openIndex(top.get(), path, "Business.json").get(), path, progress);
    } else if (present(top.get(), "Index.csv")) {
        proof.kind = Proof::Kind::packet;
        const fs::path path = folder / "Index.csv";
        listed = listing::readPacket(openIndex(top.get(), path, "Index.csv").get(), path, progress);
    } else {
        throw Problem(std::string(neither));
    }

    Fd documents = files::openFolderAt(top.get(), "Documents");
    if (!documents) {
        const int code = errno;
        if (code == ELOOP || code == ENOTDIR) {
            throw Problem(QB_SENTENCE(
                "Core", "“Documents” is a link or not a folder, so nothing in it was opened."));
        }
        if (code != ENOENT) {
            throw SystemError::of(QB_SENTENCE("Core", "open"), folder / "Documents", code);
        }
        // No "Documents": an export without stored files has none, and in
        // any other every listed document is missing.
    }

    // Each listed document is looked at without following a link; only the
    // regular files are hashed, each name once.
    std::vector<HashTask> tasks;
    std::map<std::string, std::size_t> taskOf;
    std::set<std::string> named;
    // For each listed entry, the position of its task, or nothing when its state is settled
    // without hashing. Regular files listed as a, b, a give two tasks and the positions 0, 1, 0.
    std::vector<std::optional<std::size_t>> hashed(listed.size());
    proof.items.reserve(listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        // Taken before the name is moved into the item below; the entry's hash stays in `listed`
        // for the comparison after hashing.
        const std::optional<std::string> name =
            listed[i].tooLong ? std::nullopt : plainName(listed[i].name);
        Proof::Item item{
            State::verified, std::move(listed[i].name), std::move(listed[i].title), {}};
        if (listed[i].tooLong) {
            item.state = State::unreadable;
            item.reason = reasonOf(ENAMETOOLONG);
            proof.items.push_back(std::move(item));
            continue;
        }
        if (!name) {
            item.state = State::refused;
            item.reason =
                QB_SENTENCE("Core", "This name is not inside “Documents”, so it was not opened.");
            proof.items.push_back(std::move(item));
            continue;
        }
        // Noted before the file is looked at, so a listed name that turns out missing or refused
        // is not reported again as extra.
        named.insert(*name);
        struct stat info {};
        if (!documents || !files::statAt(documents.get(), *name, info)) {
            // Without the folder no call was made for this name, so errno says nothing about it;
            // ENOENT makes the item missing.
            const int code = documents ? errno : ENOENT;
            item.state = code == ENOENT ? State::missing : State::unreadable;
            item.reason = code == ENOENT ? std::string() : reasonOf(code);
        } else if (S_ISLNK(info.st_mode)) {
            item.state = State::refused;
            item.reason = QB_SENTENCE("Core", "This is a link, so it was not opened.");
        } else if (!S_ISREG(info.st_mode)) {
            item.state = State::refused;
            item.reason = QB_SENTENCE("Core", "This is not a regular file, so it was not read.");
        } else {
            const auto [at, added] = taskOf.try_emplace(*name, tasks.size());
            if (added) {
                // The task borrows the descriptor, so `documents` must stay open until hashAll
                // returns.
                tasks.push_back({documents.get(), *name, static_cast<std::uint64_t>(info.st_size),
                                 info.st_dev, info.st_ino});
            }
            hashed[i] = at->second;
        }
        proof.items.push_back(std::move(item));
    }

    const std::vector<Hashed> results = hashAll(tasks, progress);
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (!hashed[i]) {
            continue;
        }
        // Relies on hashAll answering in task order: results[k] belongs to tasks[k].
        const Hashed& result = results[*hashed[i]];
        Proof::Item& item = proof.items[i];
        switch (result.state) {
        case Hashed::State::done:
            // Compared per entry, not per file: a name listed twice with two digests can be
            // verified in one item and differ in the other.
            item.state = result.digest == listed[i].hash ? State::verified : State::differs;
            break;
        case Hashed::State::missing:
            item.state = State::missing;
            break;
        case Hashed::State::irregular:
            item.state = State::refused;
            item.reason = QB_SENTENCE("Core", "This is not a regular file, so it was not read.");
            break;
        case Hashed::State::unreadable:
            item.state = State::unreadable;
            item.reason = reasonOf(result.code);
            break;
        }
    }

    // Comes last, once `named` is complete, and appends, so the positions of the listed items
    // hold.
    if (documents) {
        for (auto& entry : extras(documents.get(), folder / "Documents", named)) {
            proof.items.push_back({State::extra, std::move(entry), {}, {}});
        }
    }
    return proof;
}

} // namespace

Proof verifyExport(const fs::path& folder, Progress* progress) {
    try {
        return verify(folder, progress);
    } catch (const std::bad_alloc&) {
        // Unwinding has already released the locals of verify, which frees memory for building
        // this message.
        throw Problem(QB_SENTENCE("Core", "There is not enough memory to verify this folder."));
    }
}

} // namespace quillbox

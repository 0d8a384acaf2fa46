#include "storage/files.h"

#include "model/codec.h"
#include "model/messages.h"
#include "model/problem.h"
#include "model/sentence.h"
#include "storage/progress.h"
#include "storage/sys.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <initializer_list>
#include <random>
#include <sys/random.h>
#include <thread>
#include <unistd.h>

namespace quillbox::files {
namespace {

// The largest count one read or write call is asked for.
constexpr std::size_t chunk = std::size_t{1} << 30;
// The block between two progress points.
constexpr std::size_t block = std::size_t{1} << 20;

[[noreturn]] void fail(std::string_view action, const Path& path, int code) {
    throw SystemError::of(action, path, code);
}

[[noreturn]] void notRegular() {
    throw Problem(std::string(messages::notRegular));
}

// A stored form found as something other than a file: a failure to read it,
// with the system's reason where it has one.
[[noreturn]] void unreadable(const Path& file, mode_t mode) {
    if (S_ISDIR(mode)) {
        fail("open", file, EISDIR);
    }
    const char* const what = S_ISFIFO(mode) ? QB_SENTENCE("Core", "Is a named pipe")
                             : S_ISCHR(mode) || S_ISBLK(mode) ? QB_SENTENCE("Core", "Is a device")
                             : S_ISSOCK(mode)                 ? QB_SENTENCE("Core", "Is a socket")
                                              : QB_SENTENCE("Core", "Is not a regular file");
    throw SystemError::of(QB_SENTENCE("Core", "open"), file, EINVAL, what);
}

Path folderOf(const Path& target) {
    Path folder = target.parent_path();
    return folder.empty() ? Path(".") : folder;
}

Fd openFolder(const Path& folder) {
    Fd fd(sys::table().open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (!fd) {
        fail("open", folder, errno);
    }
    return fd;
}

void setFolderMode(const Path& folder, Place place) {
    Fd fd(sys::table().open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0));
    int result = 0;
    if (fd) {
        result = sys::table().fchmod(fd.get(), 0700);
    } else if (errno == EACCES) {
        // A umask without owner read leaves a folder that cannot be opened;
        // it is set by name, once it is known to be a folder and not a link.
        struct stat info {};
        if (sys::table().lstat(folder.c_str(), &info) != 0) {
            fail("open", folder, errno);
        }
        if (!S_ISDIR(info.st_mode)) {
            fail("open", folder, ENOTDIR);
        }
        result = sys::table().fchmodat(AT_FDCWD, folder.c_str(), 0700, 0);
    } else {
        fail("open", folder, errno);
    }
    if (result != 0 && !tolerated(place, errno, {EPERM, ENOTSUP, EOPNOTSUPP})) {
        fail("set the permissions of", folder, errno);
    }
}

Fd checkedSource(Fd fd, const Path& name) {
    if (!fd) {
        // ELOOP: the name is a link (O_NOFOLLOW); ENXIO: a socket.
        if (errno == ELOOP || errno == ENXIO) {
            notRegular();
        }
        fail("open", name, errno);
    }
    struct stat info {};
    if (sys::table().fstat(fd.get(), &info) != 0) {
        fail("read", name, errno);
    }
    if (!S_ISREG(info.st_mode)) {
        notRegular();
    }
    return fd;
}

void removeTree(int dir, const char* name, int depth) noexcept {
    if (sys::table().unlinkat(dir, name, 0) == 0) {
        return;
    }
    if ((errno != EISDIR && errno != EPERM) || depth > 256) {
        return;
    }
    const Fd folder(
        sys::table().openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0));
    if (!folder) {
        return;
    }
    for (const auto& entryName : names(folder.get())) {
        removeTree(folder.get(), entryName.c_str(), depth + 1);
    }
    sys::table().unlinkat(dir, name, AT_REMOVEDIR);
}

// Removes `name`, the last name of a file, from `folder` at once, but lets a
// thread of its own free the file's blocks: removing the last name of a file
// the size of a large index frees them in that call, which took a fifth of
// the time of writing it. The file is held open while its name goes; the
// thread closes it.
void removeLast(int folder, const std::string& name) noexcept {
    const int held =
        sys::table().openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0);
    sys::table().unlinkat(folder, name.c_str(), 0);
    if (held < 0) {
        return;
    }
    // The seam's entry is read here: a test may replace the table meanwhile.
    const auto closeFd = sys::table().close;
    try {
        std::thread([held, closeFd] { closeFd(held); }).detach();
    } catch (...) {
        closeFd(held);
    }
}

} // namespace

bool tolerated(Place place, int code, std::initializer_list<int> codes) {
    return place == Place::outside && std::find(codes.begin(), codes.end(), code) != codes.end();
}

void writeAll(int fd, std::string_view bytes, const Path& name, std::string_view action) {
    while (!bytes.empty()) {
        const ssize_t n = sys::table().write(fd, bytes.data(), std::min(bytes.size(), chunk));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(action, name, errno);
        }
        if (n == 0) {
            fail(action, name, EIO);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

ssize_t readSome(int fd, void* buffer, std::size_t size) noexcept {
    for (;;) {
        const ssize_t n = sys::table().read(fd, buffer, size);
        if (n >= 0 || errno != EINTR) {
            return n;
        }
    }
}

Path nameOf(int fd) {
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    char target[PATH_MAX];
    const ssize_t n = sys::table().readlink(link.c_str(), target, sizeof target);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof target) {
        return "file";
    }
    return Path(std::string(target, static_cast<std::size_t>(n)));
}

void publish(const Path& from, const Path& to) {
    if (sys::table().renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) ==
        0) {
        return;
    }
    const int code = errno;
    if (code != EINVAL && code != ENOSYS && code != ENOTSUP) {
        fail("create", to, code);
    }
    // The file system refuses the flag: rename only while the name is free.
    if (present(to)) {
        fail("create", to, EEXIST);
    }
    if (sys::table().renameat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str()) != 0) {
        fail("create", to, errno);
    }
}

std::optional<std::uintmax_t> sizeOf(const Path& path) {
    struct stat info {};
    if (sys::table().stat(path.c_str(), &info) != 0 || info.st_size < 0) {
        return std::nullopt;
    }
    return static_cast<std::uintmax_t>(info.st_size);
}

std::vector<std::string> names(int folder) noexcept {
    std::vector<std::string> found;
    // The listing gets its own descriptor, so closing it leaves `folder` open.
    // The copy shares the folder's reading position, which an earlier listing
    // left at the end: it starts again from the first entry.
    const int own = sys::table().fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (own < 0) {
        return found;
    }
    if (sys::table().lseek(own, 0, SEEK_SET) != 0) {
        sys::table().close(own);
        return found;
    }
    DIR* listing = sys::table().fdopendir(own);
    if (listing == nullptr) {
        sys::table().close(own);
        return found;
    }
    try {
        for (;;) {
            errno = 0;
            const dirent* entry = sys::table().readdir(listing);
            if (entry == nullptr) {
                // A listing cut short is not the folder's content: callers
                // that look for what is missing or extra must not see half.
                if (errno != 0) {
                    found.clear();
                }
                break;
            }
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") {
                found.emplace_back(name);
            }
        }
    } catch (...) {
        found.clear();
    }
    sys::table().closedir(listing);
    return found;
}

bool isTemporary(std::string_view fileName) {
    if (fileName.size() <= tempPrefix.size() + tempSuffix.size() ||
        !fileName.starts_with(tempPrefix) || !fileName.ends_with(tempSuffix)) {
        return false;
    }
    const std::string_view middle =
        fileName.substr(tempPrefix.size(), fileName.size() - tempPrefix.size() - tempSuffix.size());
    return std::all_of(middle.begin(), middle.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               c == '-';
    });
}

std::string temporaryName() {
    unsigned char bytes[8];
    std::size_t filled = 0;
    while (filled < sizeof bytes) {
        const ssize_t n = sys::table().getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            std::random_device device;
            for (auto& byte : bytes) {
                byte = static_cast<unsigned char>(device());
            }
            break;
        }
        filled += static_cast<std::size_t>(n);
    }
    static constexpr char hex[] = "0123456789abcdef";
    std::string name(tempPrefix);
    for (const unsigned char byte : bytes) {
        name += hex[byte >> 4];
        name += hex[byte & 15];
    }
    name += tempSuffix;
    return name;
}

std::optional<std::string> read(const Path& file, std::size_t limit, Progress* progress) {
    Fd fd(sys::table().open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0));
    if (!fd) {
        fail("open", file, errno);
    }
    struct stat info {};
    if (sys::table().fstat(fd.get(), &info) != 0) {
        fail("read", file, errno);
    }
    if (!S_ISREG(info.st_mode)) {
        unreadable(file, info.st_mode);
    }
    // Reading stops after limit + 1 bytes: enough to know the file is too long.
    const std::size_t most = limit == SIZE_MAX ? limit : limit + 1;
    const auto size = static_cast<std::uintmax_t>(std::max<off_t>(info.st_size, 0));
    std::size_t room = static_cast<std::size_t>(std::min<std::uintmax_t>(size + 1, most));
    std::string bytes(room + codec::padding, '\0');
    std::size_t total = 0;
    // Reported reads are cut into blocks that each end at a progress point.
    const std::size_t request = progress != nullptr ? block : chunk;
    progress::plan(progress, size, 1);
    progress::nextFile(progress);
    while (total < most) {
        if (total == room) {
            // The file grew since fstat.
            room = std::min(most, std::max(total * 2, total + 65536));
            bytes.resize(room + codec::padding);
        }
        const ssize_t n = readSome(fd.get(), bytes.data() + total, std::min(room - total, request));
        if (n < 0) {
            fail("read", file, errno);
        }
        if (n == 0) {
            break;
        }
        total += static_cast<std::size_t>(n);
        progress::advance(progress, static_cast<std::uint64_t>(n));
    }
    if (total > limit) {
        return std::nullopt;
    }
    // Shrinking keeps the capacity, so the padding stays behind the text.
    bytes.resize(total);
    return bytes;
}

void write(const Path& target, std::string_view bytes, Place place, Progress* progress,
           const std::function<void()>& beforeRename,
           const std::function<bool(int folder, const std::string& name)>& keepOld) {
    const Path folder = folderOf(target);
    const Fd dir = openFolder(folder);
    const std::string leaf = target.filename();
    std::string temp;
    Fd fd;
    for (int attempt = 0;; ++attempt) {
        temp = temporaryName();
        fd = Fd(sys::table().openat(dir.get(), temp.c_str(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd) {
            break;
        }
        if (errno != EEXIST || attempt == 8) {
            fail("save", target, errno);
        }
    }
    try {
        if (sys::table().fchmod(fd.get(), 0600) != 0 &&
            !tolerated(place, errno, {EPERM, ENOTSUP, EOPNOTSUPP})) {
            fail("set the permissions of", target, errno);
        }
        writeAll(fd.get(), bytes, target);
        if (sys::table().fsync(fd.get()) != 0) {
            fail("save", target, errno);
        }
        if (fd.close() != 0) {
            fail("save", target, errno);
        }
        progress::commit(progress);
        if (beforeRename) {
            beforeRename();
        }
    } catch (...) {
        fd.reset();
        sys::table().unlinkat(dir.get(), temp.c_str(), 0);
        throw;
    }
    // The old file keeps a second name until the folder's fsync has succeeded,
    // so a failed sync can put it back: a failed write never leaves the new
    // content in place. Where no link can be made (no old file, a file system
    // without links) the old file simply has no second name.
    const std::string kept = temporaryName();
    const bool hadOld =
        sys::table().linkat(dir.get(), leaf.c_str(), dir.get(), kept.c_str(), 0) == 0;
    const bool wasAbsent = !hadOld && errno == ENOENT;
    if (sys::table().renameat(dir.get(), temp.c_str(), dir.get(), leaf.c_str()) != 0) {
        const int code = errno;
        if (hadOld) {
            sys::table().unlinkat(dir.get(), kept.c_str(), 0);
        }
        sys::table().unlinkat(dir.get(), temp.c_str(), 0);
        fail("replace", target, code);
    }
    if (sys::table().fsync(dir.get()) != 0 &&
        !tolerated(place, errno, {EINVAL, ENOTSUP, EOPNOTSUPP})) {
        const int code = errno;
        if (hadOld) {
            sys::table().renameat(dir.get(), kept.c_str(), dir.get(), leaf.c_str());
        } else if (wasAbsent) {
            sys::table().unlinkat(dir.get(), leaf.c_str(), 0);
        }
        sys::table().fsync(dir.get());
        fail("save changes to", folder, code);
    }
    if (hadOld && !(keepOld && keepOld(dir.get(), kept))) {
        // A crash before this leaves only a temporary name, which the next
        // load sweeps.
        removeLast(dir.get(), kept);
    }
}

void makeFolder(const Path& folder, Place place) {
    if (sys::table().mkdirat(AT_FDCWD, folder.c_str(), 0700) != 0) {
        fail("create", folder, errno);
    }
    try {
        // mkdir's mode passes through the umask; fchmod sets it exactly.
        setFolderMode(folder, place);
    } catch (...) {
        sys::table().unlinkat(AT_FDCWD, folder.c_str(), AT_REMOVEDIR);
        throw;
    }
}

std::vector<Path> makeFolders(const Path& folder, Place place) {
    Path target = folder.lexically_normal();
    if (!target.has_filename() && target.has_parent_path() && target != target.root_path()) {
        target = target.parent_path();
    }
    // The missing folders, innermost first.
    std::vector<Path> missing;
    for (Path at = target;;) {
        struct stat info {};
        if (sys::table().stat(at.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) {
                fail("create", folder, missing.empty() ? EEXIST : ENOTDIR);
            }
            break;
        }
        if (errno != ENOENT && errno != ENOTDIR) {
            fail("create", folder, errno);
        }
        missing.push_back(at);
        Path parent = at.parent_path();
        if (parent.empty() || parent == at) {
            break;
        }
        at = std::move(parent);
    }
    std::vector<Path> created;
    try {
        for (auto at = missing.rbegin(); at != missing.rend(); ++at) {
            if (sys::table().mkdirat(AT_FDCWD, at->c_str(), 0700) != 0) {
                const int code = errno;
                struct stat info {};
                // Another program may have made it meanwhile; a folder is fine.
                if (code == EEXIST && sys::table().stat(at->c_str(), &info) == 0 &&
                    S_ISDIR(info.st_mode)) {
                    continue;
                }
                fail("create", *at, code);
            }
            created.push_back(*at);
            setFolderMode(*at, place);
        }
    } catch (...) {
        for (auto at = created.rbegin(); at != created.rend(); ++at) {
            sys::table().unlinkat(AT_FDCWD, at->c_str(), AT_REMOVEDIR);
        }
        throw;
    }
    return created;
}

void syncFolder(const Path& folder, Place place) {
    const Fd fd = openFolder(folder);
    syncFolder(fd.get(), folder, place);
}

void syncFolder(int folder, const Path& name, Place place) {
    if (sys::table().fsync(folder) != 0 &&
        !tolerated(place, errno, {EINVAL, ENOTSUP, EOPNOTSUPP})) {
        fail("save changes to", name, errno);
    }
}

Fd openFolder(const Path& folder, bool followLink) noexcept {
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
    return Fd(sys::table().open(folder.c_str(), flags, 0));
}

Fd openFolderAt(int folder, const std::string& name) noexcept {
    return Fd(sys::table().openat(folder, name.c_str(),
                                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0));
}

bool statPath(const Path& path, struct stat& info, bool followLink) noexcept {
    return (followLink ? sys::table().stat(path.c_str(), &info)
                       : sys::table().lstat(path.c_str(), &info)) == 0;
}

bool statAt(int folder, const std::string& name, struct stat& info) noexcept {
    return sys::table().fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

bool statOf(int fd, struct stat& info) noexcept {
    return sys::table().fstat(fd, &info) == 0;
}

Fd makeFolderAt(int folder, const std::string& name) noexcept {
    if (sys::table().mkdirat(folder, name.c_str(), 0700) != 0) {
        return Fd();
    }
    // mkdir's mode passes through the umask; fchmod sets it exactly.
    Fd made = openFolderAt(folder, name);
    if (made && sys::table().fchmod(made.get(), 0700) == 0) {
        return made;
    }
    const int code = errno;
    made.reset();
    sys::table().unlinkat(folder, name.c_str(), AT_REMOVEDIR);
    errno = code;
    return Fd();
}

bool present(const Path& path) {
    struct stat info {};
    if (sys::table().lstat(path.c_str(), &info) == 0) {
        return true;
    }
    // Any other failure (no permission, an I/O error) may hide an entry, so it
    // counts as present and the read that follows reports it.
    return errno != ENOENT && errno != ENOTDIR;
}

void remove(const Path& path) noexcept {
    removeTree(AT_FDCWD, path.c_str(), 0);
}

void removeAt(int folder, const std::string& name) noexcept {
    removeTree(folder, name.c_str(), 0);
}

Fd openSource(const Path& file) {
    return checkedSource(
        Fd(sys::table().open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0)),
        file);
}

Fd openSourceAt(int folder, const std::string& name) {
    return checkedSource(Fd(sys::table().openat(folder, name.c_str(),
                                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0)),
                         Path(name));
}

} // namespace quillbox::files

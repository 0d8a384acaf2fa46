#include "storage/library.h"

#include "model/codec.h"
#include "model/messages.h"
#include "model/problem.h"
#include "model/tables.h"
#include "model/text.h"
#include "storage/digest.h"
#include "storage/sys.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

namespace quillbox {
namespace {

using files::Place;

constexpr std::size_t maxRecords = 99'999;
constexpr std::int64_t maxCents = 999'999'999'999;
constexpr std::size_t block = 0x100000;
constexpr std::size_t chunk = std::size_t{1} << 30;

[[noreturn]] void invalid() {
    throw Problem(std::string(messages::invalidLibrary));
}

bool ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Grapheme clusters; ASCII text is counted here because it splits between any
// two characters except CR LF, which saves an ICU pass per record.
std::size_t clusters(std::string_view text) {
    if (!ascii(text)) {
        return text::graphemes(text);
    }
    std::size_t count = text.size();
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i - 1] == '\r' && text[i] == '\n') {
            --count;
        }
    }
    return count;
}

bool acceptedName(std::string_view filename) {
    const std::string_view extension = text::extension(filename);
    if (ascii(extension)) {
        std::string lowered(extension);
        std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        });
        return contains(types, lowered);
    }
    return contains(types, text::lower(extension));
}

std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    return x ^ (x >> 33);
}

// Whether no two items share an id: one pass over an open-addressing table of
// item positions, which is several times faster than sorting 100,000 ids.
template <typename Items> bool uniqueIds(const Items& items) {
    std::size_t size = 16;
    while (size < 2 * items.size()) {
        size *= 2;
    }
    const std::size_t mask = size - 1;
    std::vector<std::uint32_t> slots(size, 0); // position + 1; 0 is empty
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& bytes = items[i].id.bytes;
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        std::memcpy(&low, bytes.data(), 8);
        std::memcpy(&high, bytes.data() + 8, 8);
        for (std::size_t at = mix(low ^ mix(high)) & mask;; at = (at + 1) & mask) {
            if (slots[at] == 0) {
                slots[at] = static_cast<std::uint32_t>(i + 1);
                break;
            }
            if (items[slots[at] - 1].id.bytes == bytes) {
                return false;
            }
        }
    }
    return true;
}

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

// Removes leftover temporary files of interrupted saves from the root.
void sweep(const Library::Path& root) noexcept {
    const int fd =
        sys::table().open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
    if (fd < 0) {
        return;
    }
    DIR* listing = ::fdopendir(fd);
    if (listing == nullptr) {
        sys::table().close(fd);
        return;
    }
    std::vector<std::string> names;
    try {
        while (const dirent* entry = ::readdir(listing)) {
            if (files::isTemporary(entry->d_name)) {
                names.emplace_back(entry->d_name);
            }
        }
    } catch (...) {
        names.clear();
    }
    for (const auto& name : names) {
        struct stat info {};
        if (sys::table().fstatat(::dirfd(listing), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode)) {
            sys::table().unlinkat(::dirfd(listing), name.c_str(), 0);
        }
    }
    ::closedir(listing);
}

} // namespace

Library Library::init(const Path& root) {
    for (const auto& made : files::makeFolders(root, Place::library)) {
        files::syncFolder(made.parent_path().empty() ? Path(".") : made.parent_path(),
                          Place::library);
    }
    const Path lockFile = root / ".lock";
    Fd lock(sys::table().open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!lock) {
        throw SystemError::of("open", lockFile, errno);
    }
    if (sys::table().flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            throw Problem("Another Quillbox is using this library.");
        }
        throw SystemError::of("lock", lockFile, errno);
    }
    if (sys::table().fchmod(lock.get(), 0600) != 0) {
        throw SystemError::of("set the permissions of", lockFile, errno);
    }
    return Library(root, std::move(lock));
}

std::vector<Firm> Library::load() const {
    const Path file = index();
    if (!files::present(file)) {
        return {};
    }
    const std::optional<std::string> bytes = files::read(file, codec::capacity());
    if (!bytes) {
        throw DecodeError("“library.json” is too large to read.");
    }
    std::vector<Firm> firms = codec::decodeFirms(*bytes, "library.json");
    for (const auto& firm : firms) {
        validate(firm);
    }
    sweep(root_);
    return firms;
}

void Library::validate(const Firm& firm) {
    if (firm.version != 1 || firm.records.size() > maxRecords || firm.name.empty() ||
        !uniqueIds(firm.records) || !uniqueIds(firm.steps)) {
        invalid();
    }
    for (const auto& record : firm.records) {
        if (!contains(modes, record.mode) || record.cents < 0 || record.cents > maxCents ||
            !(record.year >= 1 || (record.year == 0 && record.mode == "Record"))) {
            invalid();
        }
        if (!record.filename.empty() &&
            (!acceptedName(record.filename) || clusters(record.hash) != 64)) {
            invalid();
        }
    }
}

void Library::save(const std::vector<Firm>& firms) const {
    for (const auto& firm : firms) {
        validate(firm);
    }
    const std::string bytes = codec::encode(firms);
    if (bytes.size() > codec::capacity()) {
        throw Problem("The library has grown too large to save. Your existing data has not been "
                      "replaced.");
    }
    files::write(index(), bytes, Place::library);
}

Library::Path Library::file(const Firm& firm, const Record& record) const {
    return root_ / firm.id.text() / record.leaf();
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

void Library::attach(const std::vector<Path>& sources, const Record& tmpl, Firm& firm) const {
    if (sources.empty()) {
        return;
    }
    const Path folder = root_ / firm.id.text();
    const bool folderExisted = files::present(folder);
    std::vector<Path> written;
    try {
        for (const auto& source : sources) {
            const std::string name = text::toValidUtf8(source.filename().native());
            const std::string sum = digest(source);
            if (!acceptedName(name)) {
                throw Problem("Unsupported file format. Export as a PDF or CSV first.");
            }
            const bool duplicate = std::any_of(firm.records.begin(), firm.records.end(),
                                               [&](const Record& r) { return r.hash == sum; });
            if (duplicate) {
                throw Problem("A copy of " + name +
                              " already exists in this business. Check all years and Archive. "
                              "Nothing imported.");
            }
            Record record = tmpl;
            record.id = Uuid::random();
            record.filename = name;
            record.hash = sum;
            if (sources.size() != 1 || tmpl.title.empty()) {
                record.title = std::string(text::stem(name));
            }
            copyInto(files::openSource(source), source, file(firm, record), sum, Place::library,
                     &written);
            firm.records.insert(firm.records.begin(), std::move(record));
        }
    } catch (...) {
        for (const auto& path : written) {
            sys::table().unlinkat(AT_FDCWD, path.c_str(), 0);
        }
        if (!folderExisted) {
            // Only an empty folder goes; one that holds anything else stays.
            sys::table().unlinkat(AT_FDCWD, folder.c_str(), AT_REMOVEDIR);
        }
        throw;
    }
}

} // namespace quillbox

#include "storage/library.h"

#include "model/codec.h"
#include "model/messages.h"
#include "model/problem.h"
#include "model/tables.h"
#include "model/text.h"
#include "storage/copy.h"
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

#include "storage/library.h"

#include "model/amounts.h"
#include "model/codec.h"
#include "model/documents.h"
#include "model/messages.h"
#include "model/problem.h"
#include "model/sentence.h"
#include "model/text.h"
#include "storage/copy.h"
#include "storage/digest.h"
#include "storage/pending.h"
#include "storage/progress.h"
#include "storage/sys.h"
#include "storage/versions.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <future>
#include <memory>
#include <sys/file.h>
#include <sys/mman.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <unordered_set>

namespace quillbox {
namespace {

using files::Place;

constexpr std::size_t maxRecords = Library::maxRecords;

[[noreturn]] void invalid() {
    throw Problem(std::string(messages::invalidLibrary));
}

std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    return x ^ (x >> 33);
}

// The ids of a list of items, added one at a time, in an open-addressing table
// sized for the whole list, which is several times faster than sorting 100,000
// ids. A slot holds 32 bits of the id's hash above the item's position + 1 (0
// is empty), so that a probe reads the item itself only when those bits match.
template <typename Items> class IdSet {
public:
    explicit IdSet(const Items& items)
        : items_(items)
        , slots_(std::bit_ceil(std::max<std::size_t>(16, 2 * items.size())), 0)
        , mask_(slots_.size() - 1) {}

    // Adds the id of the item at `position`; false when an earlier one has it.
    bool add(std::size_t position) {
        const auto& bytes = items_[position].id.bytes;
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        std::memcpy(&low, bytes.data(), 8);
        std::memcpy(&high, bytes.data() + 8, 8);
        const std::uint64_t hash = mix(low ^ mix(high));
        const std::uint64_t tag = hash >> 32 << 32;
        for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
            const std::uint64_t slot = slots_[at];
            if (slot == 0) {
                slots_[at] = tag | (position + 1);
                return true;
            }
            if ((slot & ~std::uint64_t{0xFFFFFFFF}) == tag &&
                items_[(slot & 0xFFFFFFFF) - 1].id.bytes == bytes) {
                return false;
            }
        }
    }

private:
    const Items& items_;
    std::vector<std::uint64_t> slots_;
    std::size_t mask_;
};

template <typename Items> bool uniqueIds(const Items& items) {
    IdSet<Items> seen(items);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!seen.add(i)) {
            return false;
        }
    }
    return true;
}

bool validRecord(const Record& record) {
    // The treatment is one of its three by its type.
    if (record.cents < 0 || !amounts::allowed(record.cents) || record.year < permanentYear ||
        treatmentIn(record.year, record.mode) != record.mode) {
        return false;
    }
    return record.filename.empty() ||
           (documents::acceptedName(record.filename) && text::graphemes(record.hash) == 64);
}

// Removes the regular files named by the temporary pattern from `folder`;
// with `folders`, also the folders of that pattern with all they hold (a
// restored business's folder that never took its name). Nothing is followed:
// a link of the pattern loses only itself, and a tree is walked by
// descriptors opened with O_NOFOLLOW.
void sweepFolder(int folder, bool folders) noexcept {
    for (const auto& name : files::names(folder)) {
        struct stat info {};
        if (!files::isTemporary(name) ||
            sys::table().fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        if (S_ISREG(info.st_mode)) {
            sys::table().unlinkat(folder, name.c_str(), 0);
        } else if (folders && S_ISDIR(info.st_mode)) {
            files::removeAt(folder, name);
        }
    }
}

// Removes what interrupted saves, imports and restores left under temporary
// names: files and folders in the root (opened as `folder`), files in the
// folder of the earlier versions and in the folders of the businesses the
// index names. A business folder that is a
// link is left alone.
void sweep(const Fd& folder, const std::vector<Firm>& firms) noexcept {
    if (!folder) {
        return;
    }
    sweepFolder(folder.get(), true);
    const Fd kept = files::openFolderAt(folder.get(), std::string(versions::folderName));
    if (kept) {
        sweepFolder(kept.get(), false);
    }
    for (const auto& firm : firms) {
        const Fd business(sys::table().openat(folder.get(), firm.id.text().c_str(),
                                              O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0));
        if (business) {
            sweepFolder(business.get(), false);
        }
    }
}

// Renames `from` to `to` inside the opened folder `dir` without replacing
// an entry that has the name already. A file system without RENAME_NOREPLACE
// gets a hard link and the removal of the old name for a file (the link fails
// on an existing name), and a rename after a test for a folder.
int renameFresh(int dir, const std::string& from, const std::string& to, bool folder) {
    if (sys::table().renameat2(dir, from.c_str(), dir, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != EOPNOTSUPP) {
        return errno;
    }
    if (!folder) {
        if (sys::table().linkat(dir, from.c_str(), dir, to.c_str(), 0) != 0) {
            return errno;
        }
        sys::table().unlinkat(dir, from.c_str(), 0);
        return 0;
    }
    struct stat info {};
    if (sys::table().fstatat(dir, to.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        return EEXIST;
    }
    return sys::table().renameat(dir, from.c_str(), dir, to.c_str()) == 0 ? 0 : errno;
}

// Hands the whole pages among the first `upTo` bytes of `text` back to the
// system; they read as zero bytes afterwards. The pages at either end of the
// allocation are kept, as the allocator may keep its records there.
void discardHead(std::string& text, std::size_t upTo) noexcept {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(text.data());
    const std::uintptr_t first = (begin / page + 1) * page;
    const std::uintptr_t last = (begin + std::min(upTo, text.size())) / page * page;
    if (last > first) {
        sys::table().madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
    }
}

// Library::validate for `firm` with `steps` as its checklist.
void validateWith(const Firm& firm, const std::vector<Step>& steps) {
    if (firm.version != 1 || firm.records.size() > maxRecords || firm.name.empty() ||
        !uniqueIds(steps)) {
        invalid();
    }
    // One pass over the records: every fault has the same sentence, so the
    // order of the tests does not matter.
    IdSet<std::vector<Record>> ids(firm.records);
    for (std::size_t i = 0; i < firm.records.size(); ++i) {
        if (!validRecord(firm.records[i]) || !ids.add(i)) {
            invalid();
        }
    }
}

void validateAll(std::span<const codec::Part> firms) {
    for (const codec::Part& part : firms) {
        validateWith(*part.firm, part.checklist());
    }
}

// From this many records on, validation runs on a thread of its own beside the
// encoding. Measured by bench/thresholds_bench: validating 10,000 records
// takes about 0.7 ms, some 13 times the start and join of that thread.
constexpr std::size_t parallelRecords = 10'000;

// The index text of `firms` once every business is valid. Both passes only
// read the list, so a large one is validated on a second thread while this one
// encodes it. A validation fault is raised before any fault of the encoding,
// as when validation ran first.
std::string encodeValid(std::span<const codec::Part> firms, std::string buffer) {
    std::size_t records = 0;
    for (const codec::Part& part : firms) {
        records += part.firm->records.size();
    }
    std::future<void> validation;
    if (records >= parallelRecords) {
        try {
            validation = std::async(std::launch::async, validateAll, firms);
        } catch (const std::system_error&) {
            // No thread to be had: validate here, first.
        }
    }
    if (!validation.valid()) {
        validateAll(firms);
        return codec::encode(firms, std::move(buffer));
    }
    std::string bytes;
    std::exception_ptr encoding;
    try {
        bytes = codec::encode(firms, std::move(buffer));
    } catch (...) {
        encoding = std::current_exception();
    }
    validation.get();
    if (encoding) {
        std::rethrow_exception(encoding);
    }
    return bytes;
}

// The names `finish` gives what `attached` wrote: the restored business's
// folder, or each copy in its business folder.
std::vector<pending::Name> pendingNames(const Library::Attached& attached) {
    std::vector<pending::Name> names;
    if (!attached.into) {
        return names;
    }
    const std::string firm = attached.folder.filename();
    if (!attached.staged.empty()) {
        names.push_back({firm, {}});
        return names;
    }
    names.reserve(attached.copies.size());
    for (const auto& copy : attached.copies) {
        names.push_back({firm, copy.leaf});
    }
    return names;
}

// Removes the pending record of a save that failed once what it named is
// gone: the removals in `folder` are synced first, so the record never goes
// while a name it lists could come back. A failed sync leaves the record for
// the next start-up.
void dropPending(const Library::Attached& attached, int folder) noexcept {
    if (attached.pending.empty()) {
        return;
    }
    if (folder >= 0 && sys::table().fsync(folder) != 0) {
        return;
    }
    sys::table().unlinkat(AT_FDCWD, attached.pending.c_str(), 0);
}

} // namespace

// The index text of `firms`, refused when it is too large to be read again.
std::string Library::indexBytes(std::span<const codec::Part> firms) const {
    std::string buffer;
    {
        const std::lock_guard<std::mutex> hold(spare_->lock);
        buffer = std::move(spare_->text);
    }
    std::string bytes = encodeValid(firms, std::move(buffer));
    if (bytes.size() > codec::capacity()) {
        throw Problem(QB_SENTENCE(
            "Core", "The library has grown too large to save. Your existing data has not been "
                    "replaced."));
    }
    return bytes;
}

// One thread at a time tends the versions of a large index, beside the saves
// that follow (they touch only names it does not: the new version's): a save
// made meanwhile asks for one more round, with its size, when this one ends.
struct Library::Upkeep {
    std::mutex lock;
    std::condition_variable idle;
    bool running = false;
    bool again = false;
    std::uintmax_t indexBytes = 0;
    std::thread thread;
    versions::Cache cache; // only the tending thread uses it

    void await() noexcept {
        std::unique_lock hold(lock);
        idle.wait(hold, [this] { return !running; });
        hold.unlock();
        if (thread.joinable()) {
            thread.join();
        }
    }
    ~Upkeep() { await(); }
};

Library::Library(Path root, Fd lock)
    : root_(std::move(root))
    , lock_(std::move(lock))
    , spare_(std::make_unique<Spare>())
    , upkeep_(std::make_unique<Upkeep>()) {}

Library::Library(Library&&) noexcept = default;
Library& Library::operator=(Library&&) noexcept = default;

Library::~Library() {
    if (upkeep_) {
        upkeep_->await();
    }
}

void Library::awaitVersions() const {
    upkeep_->await();
}

void Library::tend(std::uintmax_t indexBytes) const {
    Upkeep& upkeep = *upkeep_;
    // A small index is tended at once, on this thread, so the order of the
    // file operations stays that of the call; a large one on a thread of its
    // own, while the window and the next saves go on.
    if (indexBytes > largeVersions) {
        std::unique_lock hold(upkeep.lock);
        upkeep.indexBytes = indexBytes;
        if (upkeep.running) {
            upkeep.again = true;
            return;
        }
        if (upkeep.thread.joinable()) {
            upkeep.thread.join(); // it has ended: `running` is false
        }
        try {
            upkeep.running = true;
            upkeep.thread = std::thread([root = root_, &upkeep] {
                std::unique_lock held(upkeep.lock);
                for (;;) {
                    const std::uintmax_t bytes = upkeep.indexBytes;
                    upkeep.again = false;
                    held.unlock();
                    versions::upkeep(root, bytes, versions::nowMicros(), upkeep.cache);
                    held.lock();
                    if (!upkeep.again) {
                        break;
                    }
                }
                upkeep.running = false;
                upkeep.idle.notify_all();
            });
            return;
        } catch (const std::system_error&) {
            upkeep.running = false;
            // No thread to be had: here.
        }
    }
    upkeep.await();
    versions::upkeep(root_, indexBytes, versions::nowMicros(), upkeep.cache);
}

void Library::keep(std::string text) const {
    const std::lock_guard<std::mutex> hold(spare_->lock);
    spare_->text = std::move(text);
}

Library Library::init(const Path& root) {
    for (const auto& made : files::makeFolders(root, Place::library)) {
        files::syncFolder(made.parent_path().empty() ? Path(".") : made.parent_path(),
                          Place::library);
    }
    const Path lockFile = root / ".lock";
    Fd lock(sys::table().open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!lock) {
        throw SystemError::of(QB_SENTENCE("Core", "open"), lockFile, errno);
    }
    if (sys::table().flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            throw Problem(QB_SENTENCE("Core", "Another Quillbox is using this library."));
        }
        throw SystemError::of(QB_SENTENCE("Core", "lock"), lockFile, errno);
    }
    if (sys::table().fchmod(lock.get(), 0600) != 0) {
        throw SystemError::of(QB_SENTENCE("Core", "set the permissions of"), lockFile, errno);
    }
    return Library(root, std::move(lock));
}

std::vector<Firm> Library::load(Progress* progress) const {
    const Path file = index();
    if (!files::present(file)) {
        return {};
    }
    std::optional<std::string> bytes = files::read(file, codec::capacity(), progress);
    if (!bytes) {
        throw DecodeError("“library.json” is too large to read.");
    }
    // The text is let go while the businesses are decoded. One in any other
    // form than the written one is read again for the full rules.
    std::optional<std::vector<Firm>> written =
        codec::decodeWritten(*bytes, [&](std::size_t done) { discardHead(*bytes, done); });
    if (!written) {
        bytes.reset();
        bytes = files::read(file, codec::capacity());
        if (!bytes) {
            throw DecodeError("“library.json” is too large to read.");
        }
        written = codec::decodeFirms(*bytes, "library.json");
    }
    bytes.reset();
    std::vector<Firm> firms = std::move(*written);
    for (const auto& firm : firms) {
        validate(firm);
    }
    // The root may be a link the user made (to another disk): it is opened
    // once and the rest is reached relative to it.
    const Fd folder(sys::table().open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (folder) {
        // An interrupted import's copies go unless an index names them: the
        // current one, or an earlier version (read only when there is a
        // record to settle).
        if (files::present(root_ / pending::fileName)) {
            pending::settle(folder.get(), versions::withEarlier(root_, firms));
        } else {
            pending::settle(folder.get(), firms);
        }
    }
    sweep(folder, firms);
    return firms;
}

void Library::validate(const Firm& firm) {
    validateWith(firm, firm.steps);
}

std::vector<codec::Part> Library::parts(const std::vector<Firm>& firms) {
    std::vector<codec::Part> list;
    list.reserve(firms.size());
    for (const auto& firm : firms) {
        list.push_back({&firm});
    }
    return list;
}

void Library::save(const Save& request) const {
    std::string bytes = indexBytes(request.firms);
    write(request, bytes);
    const std::uintmax_t size = bytes.size();
    keep(std::move(bytes));
    if (versions_) {
        tend(size);
    }
}

void Library::write(const Save& request, const std::string& bytes) const {
    if (!request.attached) {
        files::write(index(), bytes, Place::library, request.progress, {},
                     versions_ ? versions::adopt : nullptr);
        return;
    }
    Attached& attached = *request.attached;
    Progress* const progress = request.progress;
    // The new names appear only once the index that names them is on the
    // disk under its temporary name, so between the two renames there is as
    // little as can be; the pending record, durable before the first of
    // them, lets the next start-up undo them when the index's rename never
    // came.
    files::write(
        index(), bytes, Place::library, progress,
        [&] {
            const std::vector<pending::Name> names = pendingNames(attached);
            if (!names.empty()) {
                attached.pending = root_ / pending::fileName;
                pending::write(root_, names);
            }
            finish(attached);
        },
        versions_ ? versions::adopt : nullptr);
    if (!attached.pending.empty()) {
        // The index names them now. The root's next fsync (of the next save)
        // makes the removal durable; until then a record that comes back
        // finds every name in the index.
        sys::table().unlinkat(AT_FDCWD, attached.pending.c_str(), 0);
        attached.pending.clear();
    }
}

Library::Path Library::file(const Firm& firm, const Record& record) const {
    return root_ / firm.id.text() / record.leaf();
}

void Library::copy(const Path& source, const Path& dest, const std::string& expected,
                   files::Place place) const {
    copyInto(files::openSource(source), source, dest, expected, place, nullptr, nullptr);
}

void Library::copy(Fd source, const Path& dest, const std::string& expected, files::Place place,
                   Progress* progress) const {
    const Path name = files::nameOf(source.get());
    copyInto(std::move(source), name, dest, expected, place, nullptr, progress);
}

void Library::copy(const Path& source, const Path& dest, const std::string& expected,
                   files::Place place, CopyBatch& batch) const {
    copyInto(files::openSource(source), source, dest, expected, place, nullptr, batch);
}

Library::Attached Library::attach(const std::vector<Path>& sources, const Record& tmpl, Firm& firm,
                                  Progress* progress, const Firm* known) const {
    Attached attached;
    if (sources.empty()) {
        return attached;
    }
    attached.folder = root_ / firm.id.text();
    attached.madeFolder = !files::present(attached.folder);
    try {
        if (progress != nullptr) {
            std::uint64_t bytes = 0;
            for (const auto& source : sources) {
                struct stat info {};
                if (sys::table().stat(source.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
                    bytes += static_cast<std::uint64_t>(info.st_size);
                }
            }
            progress->plan(3 * bytes, sources.size());
        }
        // The digests of the business, and of the sources as they are taken.
        // `added` never grows past its reserve, so the views stay valid.
        documents::Digests sums(known ? *known : firm, sources.size());
        std::vector<Record> added;
        added.reserve(sources.size());
        // The business folder is made if need be (its parent is synced with
        // the copies) and opened once; every copy is made relative to it.
        // Its own fsync comes when the copies take their names.
        // The library folder is opened before the business folder is made,
        // so that a failed import removes what it made relative to it.
        if (attached.madeFolder) {
            attached.root = files::openFolder(root_, true);
            if (!attached.root) {
                throw SystemError::of(QB_SENTENCE("Core", "open"), root_, errno);
            }
        }
        std::vector<Fd> held;
        const std::vector<CopyBatch::Gained> changed =
            openParents(files::makeFolders(attached.folder, Place::library), held);
        attached.into = openCopyFolder(attached.folder);
        CopyBatch batch(progress);
        for (const auto& source : sources) {
            progress::nextFile(progress);
            const std::string name = text::toValidUtf8(source.filename().native());
            // Opened once: the digest is made from the bytes as they are
            // copied, so a duplicate is found (and its copy removed with the
            // rest) once it is written.
            Fd opened = files::openSource(source);
            if (!documents::acceptedName(name)) {
                throw Problem(std::string(documents::unsupported));
            }
            Record record = tmpl;
            record.id = Uuid::random();
            record.filename = name;
            if (sources.size() != 1 || tmpl.title.empty()) {
                record.title = std::string(text::stem(name));
            }
            Attached::Copy copy{files::temporaryName(), record.leaf(), source};
            bool created = false;
            try {
                record.hash = copyHashed(std::move(opened), source, attached.into.get(),
                                         attached.folder / copy.temporary, Place::library, created,
                                         changed, batch);
            } catch (...) {
                if (created) {
                    attached.copies.push_back(std::move(copy));
                }
                throw;
            }
            attached.copies.push_back(std::move(copy));
            if (sums.has(record.hash)) {
                throw Problem(QB_SENTENCE("Core", "A copy of %1 already exists in this business. "
                                                  "Check all years and Archive. Nothing imported."),
                              {name});
            }
            added.push_back(std::move(record));
            sums.add(added.back().hash);
        }
        batch.sync();
        // Newest first, as if each had been put at the front in turn.
        firm.records.insert(firm.records.begin(), std::make_move_iterator(added.rbegin()),
                            std::make_move_iterator(added.rend()));
    } catch (...) {
        discard(attached);
        throw;
    }
    return attached;
}

void Library::finish(Attached& attached) {
    if (!attached.into) {
        return;
    }
    if (!attached.staged.empty()) {
        if (!attached.stagedNamed) {
            const std::string name = attached.folder.filename();
            if (const int code = renameFresh(attached.into.get(), attached.staged, name, true)) {
                throw SystemError::of(QB_SENTENCE("Core", "restore"), attached.backup, code);
            }
            attached.stagedNamed = true;
        }
    } else {
        bool renamed = false;
        for (auto& copy : attached.copies) {
            if (copy.named) {
                continue;
            }
            if (const int code =
                    renameFresh(attached.into.get(), copy.temporary, copy.leaf, false)) {
                throw SystemError::of(QB_SENTENCE("Core", "copy"), copy.source, code);
            }
            copy.named = true;
            renamed = true;
        }
        if (!renamed) {
            return;
        }
    }
    if (sys::table().fsync(attached.into.get()) != 0) {
        const Path folder =
            attached.staged.empty() ? attached.folder : attached.folder.parent_path();
        throw SystemError::of(QB_SENTENCE("Core", "save changes to"), folder, errno);
    }
}

void Library::discard(const Attached& attached) noexcept {
    const int folder = attached.into.get();
    if (!attached.staged.empty()) {
        if (folder >= 0) {
            files::removeAt(folder, attached.stagedNamed ? attached.folder.filename().string()
                                                         : attached.staged);
        }
        dropPending(attached, folder);
        return;
    }
    // Removing the last name of a large copy waits for the blocks still on
    // their way to the disk. So each copy is held open while its name goes,
    // and a thread of its own closes them, which frees the blocks: the
    // library's names are as before at once, the space follows.
    std::vector<int> held;
    if (folder >= 0) {
        for (const auto& copy : attached.copies) {
            const char* name = copy.named ? copy.leaf.c_str() : copy.temporary.c_str();
            const int fd = sys::table().openat(folder, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0);
            sys::table().unlinkat(folder, name, 0);
            if (fd >= 0) {
                try {
                    held.push_back(fd);
                } catch (...) {
                    sys::table().close(fd);
                }
            }
        }
    }
    if (attached.madeFolder && attached.root) {
        // Only an empty folder goes; one that holds anything else stays, and
        // a link in its place is no folder to remove.
        sys::table().unlinkat(attached.root.get(), attached.folder.filename().c_str(),
                              AT_REMOVEDIR);
    }
    dropPending(attached, folder);
    if (held.empty()) {
        return;
    }
    // The seam's entry is read here: a test may replace the table meanwhile.
    const auto closeFd = sys::table().close;
    try {
        std::thread([held, closeFd] {
            for (const int fd : held) {
                closeFd(fd);
            }
        }).detach();
    } catch (...) {
        for (const int fd : held) {
            closeFd(fd);
        }
    }
}

} // namespace quillbox

/*
 * Keeps earlier states of the library's index as files in one folder, and reads them back. A file
 * moves in as plain JSON through adopt; upkeep later compresses the older ones, some of them
 * against the text of another version (the anchor), and thins them out by age, day and total size.
 * The file name alone carries a version's time, form and anchor, so there is no catalogue to keep
 * in step and the operations start from a fresh listing. A Cache holds the text of one anchor, so
 * that several versions made against it need it unpacked once.
 */
#include "storage/versions.h"

#include "model/codec.h"
#include "model/problem.h"
#include "storage/fd.h"
#include "storage/files.h"
#include "storage/sys.h"

#include <zstd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace quillbox::versions {
namespace {

// A 64-bit time has at most 19 digits, so any time from zero up fits, and the fixed width lets
// parse cut a name at fixed positions.
constexpr std::size_t stampDigits = 20;
// zstd's bounds of the window on 64-bit systems (kept in its advanced API).
constexpr int windowLogMin = 10;
constexpr int windowLogMax = 31;

// The order counts: entries sorts equal stamps by it, so a plain file comes before its compressed
// twin. `whole` is compressed on its own, `against` can be read only with its anchor's text, and
// `base` is an anchor whose own version was dropped but which others still need.
enum class Form { plain, whole, against, base };

// parse fills in what the name tells, entries adds what the file system tells. `bytes` is the size
// on disk, thus the packed size for a compressed form.
struct Entry {
    std::int64_t micros = 0;
    std::string stamp;
    Form form = Form::plain;
    std::string anchor; // Form::against: the anchor's stamp
    std::string file;
    std::uintmax_t bytes = 0;
    ino_t inode = 0;
};

bool digits(std::string_view text) {
    return text.size() == stampDigits &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Takes a name apart, or returns nothing for a foreign one. After the stamp come ".json", ".zst",
// ".base.zst", or a hyphen, the anchor's stamp and ".zst", which makes 1 + 20 + 4 = 25 characters.
std::optional<Entry> parse(const std::string& name) {
    Entry entry;
    entry.file = name;
    const std::string_view view(name);
    if (view.size() < stampDigits || !digits(view.substr(0, stampDigits))) {
        return std::nullopt;
    }
    entry.stamp = name.substr(0, stampDigits);
    const std::string_view rest = view.substr(stampDigits);
    if (rest == ".json") {
        entry.form = Form::plain;
    } else if (rest == ".zst") {
        entry.form = Form::whole;
    } else if (rest == ".base.zst") {
        entry.form = Form::base;
    } else if (rest.size() == 1 + stampDigits + 4 && rest[0] == '-' &&
               digits(rest.substr(1, stampDigits)) && rest.substr(1 + stampDigits) == ".zst") {
        entry.form = Form::against;
        entry.anchor = std::string(rest.substr(1, stampDigits));
    } else {
        return std::nullopt;
    }
    entry.micros = std::stoll(entry.stamp);
    return entry;
}

std::string stampOf(std::int64_t micros) {
    std::string text = std::to_string(micros);
    // 1700000000000000 has 16 digits and gets four zeros in front. The min keeps the unsigned
    // subtraction from wrapping round.
    return std::string(stampDigits - std::min(stampDigits, text.size()), '0') + text;
}

// Every entry of the opened folder that has a version's name, newest first;
// the temporary files go to `temporaries`.
std::vector<Entry> entries(int folder, std::vector<std::string>* temporaries = nullptr) {
    std::vector<Entry> found;
    for (const auto& name : files::names(folder)) {
        if (files::isTemporary(name)) {
            if (temporaries) {
                temporaries->push_back(name);
            }
            continue;
        }
        std::optional<Entry> entry = parse(name);
        struct stat info {};
        // A name that vanished since the listing, or that is not a regular file, is passed over.
        if (!entry || !files::statAt(folder, name, info) || !S_ISREG(info.st_mode)) {
            continue;
        }
        entry->bytes = static_cast<std::uintmax_t>(info.st_size);
        entry->inode = info.st_ino;
        found.push_back(std::move(*entry));
    }
    // Equal stamps end up side by side with the plain form first; list and upkeep both find twins
    // by comparing neighbours.
    std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
        return a.micros != b.micros ? a.micros > b.micros : a.form < b.form;
    });
    return found;
}

[[noreturn]] void damaged(const std::string& file) {
    throw DecodeError("The earlier version “" + file + "” is damaged and cannot be read.");
}

std::string readFile(const Path& file, std::size_t limit) {
    std::optional<std::string> bytes = files::read(file, limit);
    if (!bytes) {
        throw DecodeError("The earlier version “" + file.filename().string() +
                          "” is too large to read.");
    }
    return std::move(*bytes);
}

// The text a compressed file holds, against `prefix` when it was made so.
std::string decompress(const std::string& packed, const std::string* prefix, std::size_t limit,
                       const std::string& file) {
    // The size comes from the frame's header, so the limit is applied before the text's memory is
    // taken. A frame without a size is refused; compress writes it in each frame.
    const unsigned long long size = ZSTD_getFrameContentSize(packed.data(), packed.size());
    if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN) {
        damaged(file);
    }
    if (size > limit) {
        throw DecodeError("The earlier version “" + file + "” is too large to read.");
    }
    std::unique_ptr<ZSTD_DCtx, decltype(&ZSTD_freeDCtx)> context(ZSTD_createDCtx(), ZSTD_freeDCtx);
    if (!context) {
        throw std::bad_alloc();
    }
    // By default the decoder refuses windows above 2^27 bytes, and compress may choose larger ones
    // for big texts.
    ZSTD_DCtx_setParameter(context.get(), ZSTD_d_windowLogMax, windowLogMax);
    // zstd only refers to the prefix and does not copy it, so it must stay alive and unchanged
    // until the decompression below is done.
    if (prefix &&
        ZSTD_isError(ZSTD_DCtx_refPrefix(context.get(), prefix->data(), prefix->size()))) {
        damaged(file);
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    const std::size_t made =
        ZSTD_decompressDCtx(context.get(), text.data(), text.size(), packed.data(), packed.size());
    // The checksum that compress adds makes altered content an error here; a text of another
    // length than announced is refused as well.
    if (ZSTD_isError(made) || made != text.size()) {
        damaged(file);
    }
    return text;
}

// `text` compressed, against `prefix` when given (long-distance matching
// finds the runs the two share however far apart they are).
std::optional<std::string> compress(const std::string& text, const std::string* prefix) {
    std::unique_ptr<ZSTD_CCtx, decltype(&ZSTD_freeCCtx)> context(ZSTD_createCCtx(), ZSTD_freeCCtx);
    if (!context) {
        // Nothing is returned on failure, and upkeep then leaves the version in its plain form.
        return std::nullopt;
    }
    // The window must reach from the end of the text back to the start of the prefix, or early
    // matches are lost. A text and a prefix of 3 MiB each span 6 MiB: 2^22 is too small, so the
    // loop stops at 23, a window of 8 MiB.
    const std::size_t span = text.size() + (prefix ? prefix->size() : 0);
    int windowLog = windowLogMin;
    while (windowLog < windowLogMax && (std::size_t{1} << windowLog) < span) {
        ++windowLog;
    }
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_compressionLevel, prefix ? 1 : 3);
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_windowLog, windowLog);
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_enableLongDistanceMatching, prefix ? 1 : 0);
    // decompress depends on both flags: it needs the size to allocate and the checksum to notice
    // damage.
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_contentSizeFlag, 1);
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_checksumFlag, 1);
    if (prefix &&
        ZSTD_isError(ZSTD_CCtx_refPrefix(context.get(), prefix->data(), prefix->size()))) {
        return std::nullopt;
    }
    // The bound is zstd's worst case, so the output cannot run out of room; the surplus is cut off
    // afterwards.
    std::string packed(ZSTD_compressBound(text.size()), '\0');
    const std::size_t made =
        ZSTD_compress2(context.get(), packed.data(), packed.size(), text.data(), text.size());
    if (ZSTD_isError(made)) {
        return std::nullopt;
    }
    packed.resize(made);
    return packed;
}

// Accepts both anchor forms, because upkeep may rename a whole version to a base while the
// versions made against it go on naming the same stamp. Null means the anchor is gone.
const Entry* anchorOf(const std::vector<Entry>& all, const std::string& stamp) {
    for (const auto& entry : all) {
        if (entry.stamp == stamp && (entry.form == Form::whole || entry.form == Form::base)) {
            return &entry;
        }
    }
    return nullptr;
}

// The text of the anchor `entry`, through the cache.
const std::string& anchorText(const Path& folder, const Entry& entry, std::size_t limit,
                              Cache& cache) {
    if (cache.stamp != entry.stamp) {
        // The stamp is empty while the text is replaced, so a throw in between cannot leave it
        // vouching for a text that is not its own.
        cache.stamp.clear();
        cache.text = decompress(readFile(folder / entry.file, limit), nullptr, limit, entry.file);
        cache.stamp = entry.stamp;
    }
    // The reference points into the cache and holds only until another anchor is loaded.
    return cache.text;
}

std::string textOf(const Path& folder, const std::vector<Entry>& all, const Entry& entry,
                   std::size_t limit, Cache& cache) {
    switch (entry.form) {
    case Form::plain:
        return readFile(folder / entry.file, limit);
    case Form::whole:
    case Form::base:
        return decompress(readFile(folder / entry.file, limit), nullptr, limit, entry.file);
    case Form::against: {
        // An anchor is whole or base, never itself made against another, so reading a version
        // takes at most two files and no chain.
        const Entry* anchor = anchorOf(all, entry.anchor);
        if (!anchor) {
            damaged(entry.file);
        }
        const std::string& prefix = anchorText(folder, *anchor, limit, cache);
        return decompress(readFile(folder / entry.file, limit), &prefix, limit, entry.file);
    }
    }
    damaged(entry.file);
}

// The local calendar day of a time, as one number.
long dayOf(std::int64_t micros) {
    const std::time_t seconds = static_cast<std::time_t>(micros / 1'000'000);
    std::tm civil{};
    if (!localtime_r(&seconds, &civil)) {
        // Times that cannot be converted all count as the same day.
        return 0;
    }
    // 9 March 2024 gives 2024 * 10000 + 3 * 100 + 9 = 20240309.
    return (civil.tm_year + 1900L) * 10'000L + (civil.tm_mon + 1L) * 100L + civil.tm_mday;
}

bool shown(const Entry& entry) {
    return entry.form != Form::base;
}

} // namespace

std::int64_t nowMicros() noexcept {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::vector<Version> list(const Path& root) noexcept {
    std::vector<Version> listed;
    try {
        const Fd folder = files::openFolder(root / folderName, false);
        if (!folder) {
            return listed;
        }
        // Comparing with the last stamp listed is enough, since entries puts twins next to each
        // other.
        std::string last;
        for (const auto& entry : entries(folder.get())) {
            // A kill between the two forms of one version leaves both: the
            // first in order (the plain one) is the version.
            if (!shown(entry) || entry.stamp == last) {
                continue;
            }
            last = entry.stamp;
            listed.push_back({entry.micros, entry.file, entry.bytes});
        }
    } catch (...) {
        // A failure halfway gives an empty list, not a shortened one.
        listed.clear();
    }
    return listed;
}

std::string read(const Path& root, const Version& version, std::size_t limit) {
    const Path folder = root / folderName;
    const Fd opened = files::openFolder(folder, false);
    if (!opened) {
        throw SystemError::of("open", folder, errno);
    }
    const std::vector<Entry> all = entries(opened.get());
    // Looks the file up again by its exact name. If upkeep has compressed or removed it since it
    // was listed, that name is gone and the call ends in ENOENT.
    for (const auto& entry : all) {
        if (entry.file == version.file) {
            Cache cache;
            return textOf(folder, all, entry, limit, cache);
        }
    }
    throw SystemError::of("open", folder / version.file, ENOENT);
}

bool adopt(int root, const std::string& name) noexcept {
    try {
        Fd folder = files::openFolderAt(root, std::string(folderName));
        if (!folder) {
            // Only a folder that does not exist is created; after any other failure the index
            // stays where it is.
            if (errno != ENOENT) {
                return false;
            }
            folder = files::makeFolderAt(root, std::string(folderName));
            if (!folder) {
                return false;
            }
            // The new folder's own name must be durable before the index moves into it, or a power
            // cut could lose both. On failure the folder, still empty, is taken away again.
            if (sys::table().fsync(root) != 0) {
                sys::table().unlinkat(root, folderName.data(), AT_REMOVEDIR);
                return false;
            }
        }
        const std::vector<Entry> all = entries(folder.get());
        std::int64_t micros = nowMicros();
        // The clock may stand still or have been set back. With a newest stamp of 1000 and a clock
        // at 990 the new version gets 1001, so it still sorts first and its name is new.
        if (!all.empty() && all.front().micros >= micros) {
            micros = all.front().micros + 1;
        }
        const std::string version = stampOf(micros) + ".json";
        if (sys::table().renameat2(root, name.c_str(), folder.get(), version.c_str(),
                                   RENAME_NOREPLACE) != 0) {
            // Plain renameat would silently replace a file of that name, so the fallback looks for
            // one first.
            struct stat info {};
            // A file system without the flag: the name is fresh, if free.
            if ((errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) ||
                files::statAt(folder.get(), version, info) ||
                sys::table().renameat(root, name.c_str(), folder.get(), version.c_str()) != 0) {
                return false;
            }
        }
        // Until this sync the old index may come back under its second
        // name, which the next load sweeps: never a half version.
        sys::table().fsync(folder.get());
        // The folder is synced before the root, so the new name is made durable before the loss of
        // the old one is forced to disk.
        sys::table().fsync(root);
        return true;
    } catch (...) {
        return false;
    }
}

// Runs in passes: sweep leftovers, compress, choose what to keep, trim to the room, remove. A
// compressed form is written before its plain file goes, so a kill between the two leaves a
// duplicate and not a gap.
void upkeep(const Path& root, std::uintmax_t indexBytes, std::int64_t now, Cache& cache) noexcept {
    try {
        const Path folder = root / folderName;
        const Fd opened = files::openFolder(folder, false);
        if (!opened) {
            return;
        }
        const int dir = opened.get();
        std::vector<std::string> temporaries;
        std::vector<Entry> all = entries(dir, &temporaries);
        for (const auto& name : temporaries) {
            sys::table().unlinkat(dir, name.c_str(), 0);
        }
        // Leaves space for versions larger than the present index: 10 MiB gives a limit of 64 MiB,
        // 100 MiB gives 200 MiB.
        const std::size_t limit = std::max<std::size_t>(
            {static_cast<std::size_t>(indexBytes) * 2, std::size_t{64} << 20});
        bool changed = !temporaries.empty();

        // The second forms a kill left beside a plain version go; the plain
        // one is compressed again below.
        for (std::size_t i = 1; i < all.size(); ++i) {
            if (all[i].stamp == all[i - 1].stamp && all[i - 1].form == Form::plain) {
                sys::table().unlinkat(dir, all[i].file.c_str(), 0);
                changed = true;
            }
        }
        // The versions a save keeps while this runs are newer than these:
        // they are left to the next round, neither compressed nor counted.
        if (all.empty()) {
            return;
        }
        // adopt gives a new version a stamp above the newest it finds, so whatever lies above this
        // one arrived during the run.
        const std::int64_t cutoff = all.front().micros;
        const auto present = [&] {
            std::vector<Entry> found = entries(dir);
            std::erase_if(found, [&](const Entry& each) { return each.micros > cutoff; });
            return found;
        };
        all = present();

        // Every plain version but the newest is compressed, oldest first, each
        // against the newest anchor, or whole when it has drifted too far
        // from it (it is then the anchor of those after it).
        for (std::size_t i = all.size(); i-- > 1;) {
            // Index 0, the newest, is not reached: with three entries `i` takes 2 and then 1.
            Entry& entry = all[i];
            if (entry.form != Form::plain) {
                continue;
            }
            const std::string text = readFile(folder / entry.file, limit);
            const Entry* anchor = nullptr;
            // The entries run from newest to oldest, so the first anchor met is the newest.
            for (const auto& each : all) {
                if (each.form == Form::whole || each.form == Form::base) {
                    anchor = &each;
                    break;
                }
            }
            std::optional<std::string> packed;
            std::string name;
            if (anchor) {
                const std::string& prefix = anchorText(folder, *anchor, limit, cache);
                packed = compress(text, &prefix);
                // Measured against the anchor's packed size, not its text: beside an anchor of 400
                // KB a result of 100 KB is kept, while a larger one is thrown away and the text is
                // compressed on its own below.
                if (packed && packed->size() <= anchor->bytes / 4) {
                    name = entry.stamp + "-" + anchor->stamp + ".zst";
                } else {
                    packed.reset();
                }
            }
            if (!packed) {
                packed = compress(text, nullptr);
                name = entry.stamp + ".zst";
            }
            if (!packed) {
                continue;
            }
            files::write(folder / name, *packed, files::Place::library);
            // Only names made against an anchor contain a hyphen, so this one is a whole version.
            if (name.find('-') == std::string::npos) {
                // The new anchor's text is at hand.
                cache.stamp = entry.stamp;
                cache.text = text;
            }
            sys::table().unlinkat(dir, entry.file.c_str(), 0);
            changed = true;
            // This invalidates `entry` and `anchor`, so nothing below may use them. The fresh
            // listing holds the new file with its size on disk, which the next search for an
            // anchor and its size test need.
            all = present();
            // Should the listing have shrunk, this keeps the next index inside it.
            i = std::min(i, all.size());
        }

        // What is kept: the last ones, the newest of each recent day, then
        // the oldest go until all fit the room.
        std::vector<Entry*> listed;
        for (auto& entry : all) {
            if (shown(entry)) {
                // These pointers lead into `all`, which must not be refilled or resized from here
                // on.
                listed.push_back(&entry);
            }
        }
        std::set<std::string> keepStamps;
        std::set<long> days;
        // The number is one day in microseconds; the span is counted back from `now`, not from a
        // midnight.
        const std::int64_t since = now - std::int64_t{daysKept} * 86'400'000'000;
        for (std::size_t i = 0; i < listed.size(); ++i) {
            const Entry& entry = *listed[i];
            // The last ones also mark their days as covered. If lastKept were 2, with versions of
            // Tuesday 18:00, 12:00 and 9:00 and Monday 17:00 and 8:00, the first two stay by
            // count, Tuesday 9:00 goes, Monday 17:00 stays as the newest of its day and Monday
            // 8:00 goes.
            if (i < lastKept) {
                keepStamps.insert(entry.stamp);
                days.insert(dayOf(entry.micros));
            } else if (entry.micros > since && days.insert(dayOf(entry.micros)).second) {
                keepStamps.insert(entry.stamp);
            }
        }
        // Reads keepStamps afresh at each call, so an anchor stops being needed as soon as the
        // last kept version made against it is dropped.
        const auto needed = [&](const std::string& stamp) {
            return std::any_of(all.begin(), all.end(), [&](const Entry& each) {
                return each.form == Form::against && each.anchor == stamp &&
                       keepStamps.count(each.stamp);
            });
        };
        // Counts what would really stay on disk, including anchors that are not kept themselves
        // but are still needed.
        const auto total = [&] {
            std::uintmax_t sum = 0;
            for (const auto& entry : all) {
                if (keepStamps.count(entry.stamp) ||
                    ((entry.form == Form::whole || entry.form == Form::base) &&
                     needed(entry.stamp))) {
                    sum += entry.bytes;
                }
            }
            return sum;
        };
        const std::uintmax_t room = sizeFactor * indexBytes;
        // Dropping an anchor may free nothing at first. Take an anchor of 100 KB, two newer
        // versions of 10 KB against it and a room of 115 KB: without the anchor's stamp the total
        // is still 120, without the next one 110, and the loop ends. Index 0 is never dropped,
        // even when it alone exceeds the room.
        for (std::size_t i = listed.size(); i-- > 1 && total() > room;) {
            keepStamps.erase(listed[i]->stamp);
        }

        // The versions that go: an anchor still needed stays as a base.
        for (const auto& entry : all) {
            if (keepStamps.count(entry.stamp)) {
                continue;
            }
            if ((entry.form == Form::whole || entry.form == Form::base) && needed(entry.stamp)) {
                // The new name keeps the stamp, so versions made against it still find it, while
                // list no longer offers it. A file that is already a base stays as it is.
                if (entry.form == Form::whole) {
                    const std::string base = entry.stamp + ".base.zst";
                    if (sys::table().renameat(dir, entry.file.c_str(), dir, base.c_str()) == 0) {
                        changed = true;
                    }
                }
                continue;
            }
            if (sys::table().unlinkat(dir, entry.file.c_str(), 0) == 0) {
                changed = true;
            }
        }
        // One sync covers the removals and renames of the run. A removal lost to a power cut only
        // brings back a file for the next round to deal with.
        if (changed) {
            sys::table().fsync(dir);
        }
    } catch (...) {
        // What failed stays as it was; the next upkeep tries again.
    }
}

// Adds to the current businesses the records that only earlier versions still name. `named` holds
// pairs of business and leaf already taken, and the versions come newest first, so the latest
// state of a lost record wins: if the newest version names A and B, an older one B and C, and the
// current index A, then B comes from the newest and C from the older.
std::vector<Firm> withEarlier(const Path& root, const std::vector<Firm>& current,
                              std::vector<Unreadable>* unreadable) {
    std::vector<Firm> all = current;
    std::set<std::pair<std::string, std::string>> named;
    for (const auto& firm : current) {
        for (const auto& record : firm.records) {
            if (!record.filename.empty()) {
                named.emplace(firm.id.text(), record.leaf());
            }
        }
    }
    for (const auto& version : list(root)) {
        std::vector<Firm> old;
        try {
            old = codec::decodeFirms(read(root, version, codec::capacity()), version.file);
        } catch (const std::bad_alloc&) {
            // Lack of memory says nothing about this version, so it is passed on and not reported
            // as an unreadable file.
            throw;
        } catch (const std::exception& error) {
            if (unreadable) {
                unreadable->push_back({version.file, error.what()});
            }
            continue;
        }
        for (auto& firm : old) {
            auto into = std::find_if(all.begin(), all.end(),
                                     [&](const Firm& each) { return each.id == firm.id; });
            for (auto& record : firm.records) {
                // Records without a file are skipped before the set is touched; a failed insertion
                // means the pair was already taken.
                if (record.filename.empty() ||
                    !named.emplace(firm.id.text(), record.leaf()).second) {
                    continue;
                }
                // A business missing from the result is added only at its first recovered record,
                // and without its old records and steps, so one with nothing to recover does not
                // reappear.
                if (into == all.end()) {
                    Firm gone = firm;
                    gone.records.clear();
                    gone.steps.clear();
                    all.push_back(std::move(gone));
                    // push_back may have moved the vector's storage, so the iterator is taken
                    // anew.
                    into = all.end() - 1;
                }
                into->records.push_back(std::move(record));
            }
        }
    }
    return all;
}

} // namespace quillbox::versions

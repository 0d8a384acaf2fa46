#include "storage/batch.h"

#include "model/messages.h"
#include "model/problem.h"
#include "model/sentence.h"
#include "storage/digest.h"
#include "storage/sys.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <iterator>
#include <mutex>
#include <openssl/crypto.h>
#include <sys/resource.h>
#include <system_error>
#include <thread>

namespace quillbox {

namespace {

// Each waiting copy holds two descriptors (the copy and its proof): an eighth
// of the process's limit leaves three quarters to the window, Qt and the rest.
constexpr rlim_t descriptorShare = 8;
// Fewest copies a batch holds however low the limit: a tight limit still
// shares one round of fsyncs among a few copies.
constexpr std::size_t fewestHeld = 8;
// Copies for each thread that fsyncs them, and the most such threads.
constexpr std::size_t copiesPerSyncer = 32;
constexpr std::size_t mostSyncers = 16;
// Most copies a batch holds however high the limit.
constexpr std::size_t mostHeld = 2048;
// Where the limit cannot be read or is unlimited: an eighth of the common
// default of 1,024.
constexpr std::size_t heldWithoutLimit = 128;

// Whether the source's path still names the file that was opened, as it was
// then. The times are compared to the nanosecond: every write, truncation or
// change of the file moves its change time.
bool unchanged(const CopyBatch::Origin& origin) {
    struct stat now {};
    if (sys::table().lstat(origin.path.c_str(), &now) != 0) {
        return false;
    }
    const auto same = [](const timespec& a, const timespec& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    const struct stat& seen = origin.seen;
    return S_ISREG(now.st_mode) && now.st_dev == seen.st_dev && now.st_ino == seen.st_ino &&
           now.st_size == seen.st_size && same(now.st_mtim, seen.st_mtim) &&
           same(now.st_ctim, seen.st_ctim);
}

// Whether the source's content is still what was copied, when its times
// cannot tell: read once more through the descriptor it was copied from.
bool settled(const CopyBatch::Origin& origin, const std::string& expected) {
    if (!origin.again) {
        return true;
    }
    try {
        return sys::table().lseek(origin.again.get(), 0, SEEK_SET) == 0 &&
               digest(origin.again.get(), origin.path) == expected;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

bool CopyBatch::recent(const struct stat& seen, const timespec& opened) {
    constexpr long long margin = 50'000'000; // nanoseconds: several ticks
    const long long since =
        (static_cast<long long>(opened.tv_sec) - seen.st_ctim.tv_sec) * 1'000'000'000LL +
        (opened.tv_nsec - seen.st_ctim.tv_nsec);
    return since <= margin;
}

std::size_t CopyBatch::limit() {
    rlimit descriptors{};
    if (sys::table().getrlimit(RLIMIT_NOFILE, &descriptors) != 0 ||
        descriptors.rlim_cur == RLIM_INFINITY) {
        return heldWithoutLimit;
    }
    return std::clamp<std::size_t>(descriptors.rlim_cur / descriptorShare, fewestHeld, mostHeld);
}

void CopyBatch::hold(Fd copy, Fd proof, std::filesystem::path name, std::filesystem::path dest,
                     std::string expected, const std::vector<Gained>& folders, files::Place place,
                     std::optional<Origin> origin) {
    if (failure_) {
        std::rethrow_exception(failure_);
    }
    if (copies_.size() >= limit()) {
        // The copies so far go; their folders wait for sync, synced once.
        flush(false);
    }
    // The folders are synced through descriptors of their own, so a folder
    // swapped for a link after it was opened is not the one synced.
    std::vector<Folder> fresh;
    for (const auto& folder : folders) {
        const auto same = [&](const Folder& f) {
            return f.path == folder.name && f.place == place;
        };
        if (std::none_of(folders_.begin(), folders_.end(), same) &&
            std::none_of(fresh.begin(), fresh.end(), same)) {
            Fd own(sys::table().fcntl(folder.fd, F_DUPFD_CLOEXEC, 0));
            if (!own) {
                throw SystemError::of(QB_SENTENCE("Core", "save changes to"), folder.name, errno);
            }
            fresh.push_back({std::move(own), folder.name, place});
        }
    }
    copies_.push_back({std::move(copy), std::move(proof), std::move(name), std::move(dest),
                       std::move(expected), std::move(origin)});
    std::move(fresh.begin(), fresh.end(), std::back_inserter(folders_));
}

void CopyBatch::sync() {
    flush(true);
}

void CopyBatch::flush(bool withFolders) {
    if (failure_) {
        std::rethrow_exception(failure_);
    }
    try {
        settle(withFolders);
    } catch (...) {
        failure_ = std::current_exception();
        copies_.clear();
        folders_.clear();
        throw;
    }
}

// Other threads fsync the copies while this one reads them back for the
// proofs; this thread makes no other file-system call than reading and
// closing the proofs until the fsyncs are done. The first fsync commits the
// journal transaction that holds every copy's metadata; the next ones mostly
// find their data written (write-back started as each copy was made) and
// wait only for the disk's cache to be flushed, which fsyncs running at once
// share: a few copies are synced in order by one thread, many by up to
// `mostSyncers` (bench/transfer_bench, 1,000 copies of 10 KB: 0.15 to 0.2 s
// of fsyncs on one thread; on eight 0.04 s once, 0.08 s on a busier disk,
// where sixteen took 0.05 s).
void CopyBatch::settle(bool withFolders) {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failing{false};
    int failure = 0;
    const std::filesystem::path* failed = nullptr;
    std::mutex failureLock;
    bool proved = true;
    {
        const auto fsyncAll = [&](const std::stop_token& stop) {
            for (;;) {
                const std::size_t i = next.fetch_add(1);
                if (i >= copies_.size() || stop.stop_requested() || failing.load()) {
                    return;
                }
                if (sys::table().fsync(copies_[i].fd.get()) != 0) {
                    const int code = errno;
                    const std::scoped_lock hold(failureLock);
                    if (!failing.exchange(true)) {
                        failure = code;
                        failed = &copies_[i].name;
                    }
                    return;
                }
            }
        };
        // OpenSSL reads its configuration on first use: that happens before
        // the threads start, so the proofs below only read.
        OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr);
        std::vector<std::jthread> syncers;
        const std::size_t wanted =
            std::clamp<std::size_t>(copies_.size() / copiesPerSyncer, 1, mostSyncers);
        for (std::size_t i = 0; i < wanted; ++i) {
            try {
                syncers.emplace_back(fsyncAll);
            } catch (const std::system_error&) {
                break; // fewer threads share the work
            }
        }
        if (syncers.empty()) {
            fsyncAll(std::stop_token());
        }
        for (auto& copy : copies_) {
            if (copy.proof) {
                proved = proved && digest(copy.proof.get(), copy.dest, progress_) == copy.expected;
                copy.proof.reset();
            }
        }
        // Every fsync must run; only a failed proof read (leaving this block
        // by an exception) asks the threads to stop early.
        for (auto& syncer : syncers) {
            syncer.join();
        }
    }
    if (failure != 0) {
        throw SystemError::of(QB_SENTENCE("Core", "copy"), *failed, failure);
    }
    for (const auto& copy : copies_) {
        proved = proved && (!copy.origin ||
                            (unchanged(*copy.origin) && settled(*copy.origin, copy.expected)));
    }
    for (auto& copy : copies_) {
        if (copy.fd.close() != 0) {
            throw SystemError::of(QB_SENTENCE("Core", "copy"), copy.name, errno);
        }
    }
    copies_.clear();
    if (withFolders) {
        for (const auto& folder : folders_) {
            files::syncFolder(folder.fd.get(), folder.path, folder.place);
        }
        folders_.clear();
    }
    if (!proved) {
        throw Problem(std::string(messages::failedVerification));
    }
}

} // namespace quillbox

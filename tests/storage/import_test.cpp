// An import reads each source once: the digest is made from the bytes as they
// are copied, the copy is proved by reading it back from the file written
// (a large copy while it is written, on threads of its own), and the source
// is looked at again once the copies are proved. Each case runs with a small
// source and with one large enough for the threads.

#include "model/messages.h"
#include "model/problem.h"
#include "storage/digest.h"
#include "storage/library.h"
#include "storage/progress.h"
#include "support.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <openssl/evp.h>
#include <thread>
#include <unistd.h>

namespace quillbox::testing::import_test {
namespace {

using ::testing::HasSubstr;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

const std::string failed(messages::failedVerification);

std::string sha256(const std::string& bytes) {
    unsigned char sum[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), sum, &length, EVP_sha256(), nullptr);
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text += "0123456789abcdef"[sum[i] >> 4];
        text += "0123456789abcdef"[sum[i] & 15];
    }
    return text;
}

// Bytes that differ from block to block, so a block copied twice or skipped
// shows in the digest.
std::string content(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t x = 2463534242u;
    for (auto& byte : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        byte = static_cast<char>(x);
    }
    return bytes;
}

struct Size {
    const char* name;
    std::size_t bytes;
};
// Below and above the size from which the copy is proved while it is written.
const Size sizes[] = {{"small", 10'000}, {"large", 6 * 0x100000 + 17}};

// Whether the descriptor is the file `path` (compared by device and inode).
bool is(int fd, const fs::path& path) {
    struct stat a {
    }, b{};
    return ::fstat(fd, &a) == 0 && ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

// The hooks below run on whichever thread calls the seam.
std::atomic<int> hits{0};
fs::path watched; // set before the hooks are installed, read only while they are

// Writes to anything but the index go out with one byte changed: the copy
// on disk differs from the bytes the digest was made from.
ssize_t changingWrite(int fd, const void* buffer, size_t size) {
    struct stat info {};
    if (size > 100 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && hits.fetch_add(1) == 0) {
        std::string changed(static_cast<const char*>(buffer), size);
        changed[size / 2] = static_cast<char>(changed[size / 2] ^ 1);
        return real.write(fd, changed.data(), size);
    }
    return real.write(fd, buffer, size);
}

// Reads of the copy fail: every read of a descriptor that is not the source.
ssize_t failingProof(int fd, void* buffer, size_t size) {
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && !is(fd, watched)) {
        hits.fetch_add(1);
        errno = EIO;
        return -1;
    }
    return real.read(fd, buffer, size);
}

// The bytes read from the source, by read or by a copy in the kernel.
std::atomic<std::uint64_t> sourceBytes{0};
ssize_t countingRead(int fd, void* buffer, size_t size) {
    const ssize_t n = real.read(fd, buffer, size);
    if (n > 0 && is(fd, watched)) {
        sourceBytes += static_cast<std::uint64_t>(n);
    }
    return n;
}
ssize_t countingCopy(int in, off_t* inOffset, int out, off_t* outOffset, size_t size,
                     unsigned int flags) {
    const ssize_t n = real.copy_file_range(in, inOffset, out, outOffset, size, flags);
    if (n > 0 && is(in, watched)) {
        sourceBytes += static_cast<std::uint64_t>(n);
    }
    return n;
}

// Changes to the source while the import runs.
struct Mutation {
    const char* name;
    void (*apply)(const fs::path& file);
};
const Mutation mutations[] = {
    {"rewritten in place",
     [](const fs::path& file) {
         const int fd = ::open(file.c_str(), O_WRONLY);
         EXPECT_EQ(::pwrite(fd, "X", 1, 5000), 1);
         ::close(fd);
     }},
    {"appended to",
     [](const fs::path& file) {
         const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND);
         EXPECT_EQ(::write(fd, "tail", 4), 4);
         ::close(fd);
     }},
    {"truncated", [](const fs::path& file) { EXPECT_EQ(::truncate(file.c_str(), 100), 0); }},
};
const Mutation* mutation = nullptr;

// The source changes once, while the copies are synced: after it was read
// to its end and the large copy proved.
int changeAtFsync(int fd) {
    if (hits.fetch_add(1) == 0) {
        mutation->apply(watched);
    }
    return real.fsync(fd);
}

// The source changes once, after its first block was read: the bytes read
// before and after the change mix in the copy.
ssize_t changeWhileRead(int fd, void* buffer, size_t size) {
    const ssize_t n = real.read(fd, buffer, size);
    if (n > 0 && is(fd, watched) && hits.fetch_add(1) == 0) {
        mutation->apply(watched);
    }
    return n;
}

// The file system's clock moves in ticks: a source that had changed just
// before it was opened can change again without its times moving. Its times
// as seen at the open are those of a change just then, and stay as they were.
struct stat openedAs {};
int changedJustBefore(int fd, struct stat* info) {
    const int result = real.fstat(fd, info);
    if (result == 0 && is(fd, watched)) {
        ::clock_gettime(CLOCK_REALTIME_COARSE, &info->st_ctim);
        info->st_mtim = info->st_ctim;
        openedAs = *info;
    }
    return result;
}
int timesThatDoNotMove(const char* path, struct stat* info) {
    if (watched == path && openedAs.st_ino != 0) {
        *info = openedAs;
        return 0;
    }
    return real.lstat(path, info);
}

struct Importing : ::testing::Test {
    Scratch scratch;
    Library lib = Library::init(scratch / "Quillbox");
    fs::path in = scratch / "in";

    void SetUp() override {
        fs::create_directory(in);
        hits = 0;
    }

    fs::path source(const std::string& name, const std::string& bytes) {
        put(in / name, bytes);
        return in / name;
    }

    // Imports `file` with `table` in place; the sentence it failed with, or
    // "" when it succeeded (its copies are then named).
    std::string attempt(const fs::path& file, const sys::Table& table, Firm& firm) {
        const sys::Override guard(table);
        try {
            Library::Attached attached = lib.attach({file}, entry(), firm);
            Library::finish(attached);
            return "";
        } catch (const std::exception& e) {
            return e.what();
        }
    }
};

TEST_F(Importing, TheDigestIsOfTheBytesCopiedAndTheCopyIsReadBack) {
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.name);
        const std::string bytes = content(size.bytes);
        const fs::path file = source(std::string(size.name) + ".pdf", bytes);
        // A source changed within a few ticks of the clock before it is
        // opened is read once more; this one has settled.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Firm firm = business();
        watched = file;
        sourceBytes = 0;
        sys::Table counting = sys::table();
        counting.read = countingRead;
        counting.copy_file_range = countingCopy;
        ASSERT_EQ(attempt(file, counting, firm), "");
        EXPECT_EQ(sourceBytes.load(), size.bytes) << "the source is read once";
        EXPECT_EQ(firm.records.front().hash, sha256(bytes));
        EXPECT_EQ(slurp(lib.file(firm, firm.records.front())), bytes);

        // A copy written other than read is caught by reading it back.
        Firm other = business();
        const auto before = listing(lib.root());
        hits = 0;
        sys::Table table = sys::table();
        table.write = changingWrite;
        EXPECT_EQ(attempt(file, table, other), failed);
        EXPECT_GE(hits.load(), 1);
        EXPECT_EQ(other.records.size(), business().records.size());
        EXPECT_EQ(listing(lib.root()), before) << "no business folder is left";

        // A copy that cannot be read back fails with the system's reason.
        hits = 0;
        table = sys::table();
        table.read = failingProof;
        EXPECT_THAT(attempt(file, table, other), HasSubstr(": Input/output error."));
        EXPECT_GE(hits.load(), 1);
        EXPECT_EQ(listing(lib.root()), before);
    }
}

TEST_F(Importing, ASourceThatChangesDuringTheImportIsRefused) {
    const struct {
        const char* when;
        sys::Table table;
    } moments[] = {
        {"while the copies are synced",
         [] {
             sys::Table t = sys::table();
             t.fsync = changeAtFsync;
             return t;
         }()},
        {"while it is read",
         [] {
             sys::Table t = sys::table();
             t.read = changeWhileRead;
             return t;
         }()},
        {"while it is read, within one tick of the clock",
         [] {
             sys::Table t = sys::table();
             t.read = changeWhileRead;
             t.fstat = changedJustBefore;
             t.lstat = timesThatDoNotMove;
             return t;
         }()},
    };
    for (const auto& size : sizes) {
        for (const auto& moment : moments) {
            for (const auto& m : mutations) {
                SCOPED_TRACE(std::string(size.name) + ", " + moment.when + ", " + m.name);
                const fs::path file = source("Invoice.pdf", content(size.bytes));
                watched = file;
                mutation = &m;
                hits = 0;
                openedAs = {};
                Firm firm = business();
                const auto before = listing(lib.root());
                const std::string outcome = attempt(file, moment.table, firm);
                EXPECT_GE(hits.load(), 1);
                if (outcome.empty() && m.apply == mutations[1].apply) {
                    // Read on to its new end, the copy holds the source as
                    // it is now: taken, and exactly that.
                    EXPECT_EQ(slurp(lib.file(firm, firm.records.front())), slurp(file));
                    EXPECT_EQ(firm.records.front().hash, sha256(slurp(file)));
                    continue;
                }
                EXPECT_EQ(outcome, failed);
                EXPECT_EQ(firm.records.size(), business().records.size());
                EXPECT_EQ(listing(lib.root()), before);
            }
        }
    }
}

// Every report and every progress point comes on the importing thread; the
// bytes done reach the total (three passes: digest, copy, proof); a stop at
// any point leaves nothing behind.
TEST_F(Importing, ProgressAndStopsStayOnTheImportingThread) {
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.name);
        const fs::path file = source("Statement.pdf", content(size.bytes));
        const auto caller = std::this_thread::get_id();
        int points = 0;
        {
            Progress progress;
            progress.onPoint = [&] {
                EXPECT_EQ(std::this_thread::get_id(), caller);
                ++points;
            };
            Firm firm = business();
            (void)lib.attach({file}, entry(), firm, &progress);
            const auto done = progress.snapshot();
            EXPECT_EQ(done.totalBytes, 3 * size.bytes);
            EXPECT_EQ(done.bytes, done.totalBytes);
            fs::remove_all(lib.root() / firm.id.text());
        }
        const auto before = listing(lib.root());
        for (int nth = 1; nth <= points; ++nth) {
            SCOPED_TRACE(nth);
            Progress progress;
            int seen = 0;
            progress.onPoint = [&] {
                if (++seen == nth) {
                    progress.stop();
                }
            };
            Firm firm = business();
            EXPECT_THROW((void)lib.attach({file}, entry(), firm, &progress), Stopped);
            EXPECT_EQ(firm.records.size(), business().records.size());
            EXPECT_EQ(listing(lib.root()), before);
        }
    }
}

} // namespace
} // namespace quillbox::testing::import_test

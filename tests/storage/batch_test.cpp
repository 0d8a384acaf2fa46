#include "model/messages.h"
#include "model/problem.h"
#include "storage/library.h"
#include "support.h"

#include <atomic>
#include <fcntl.h>
#include <mutex>
#include <openssl/evp.h>
#include <set>
#include <sys/resource.h>
#include <unistd.h>

namespace quillbox::testing::batch_test {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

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

std::size_t openDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

// Write-back that the file system refuses with the code in `refusal`.
int refusal = 0;
int refusingWriteBack(int, off_t, off_t, unsigned int) {
    errno = refusal;
    return -1;
}

// A close of a file opened for writing fails after releasing it, as Linux does.
int failingWriterClose(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    const int result = real.close(fd);
    if (flags >= 0 && (flags & O_ACCMODE) == O_WRONLY) {
        errno = EIO;
        return -1;
    }
    return result;
}

// Every fsync is counted; the path of each synced file is kept.
std::atomic<int> fsyncs{0};
std::vector<std::string> syncedFiles;
int countingFsync(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        syncedFiles.push_back(fs::read_symlink("/proc/self/fd/" + std::to_string(fd)).string());
    }
    ++fsyncs;
    return real.fsync(fd);
}

struct Batching : ::testing::Test {
    Scratch scratch;
    Library lib = Library::init(scratch / "Quillbox");
    fs::path in = scratch / "in";

    void SetUp() override {
        fs::create_directory(in);
        fsyncs = 0;
        syncedFiles.clear();
    }

    fs::path source(const std::string& name, const std::string& bytes) {
        put(in / name, bytes);
        return in / name;
    }
};

// Starting write-back is only a head start: where it is not offered the copy
// goes on, and where it reports a real failure the copy fails with it.
TEST_F(Batching, WriteBackRefusalsStillCopyAndFailuresFail) {
    std::string bytes(17 * 0x100000 + 5, 'w');
    bytes.back() = 'z';
    const auto from = source("big.pdf", bytes);
    for (const int code : {ENOSYS, EINVAL, ESPIPE, EOPNOTSUPP}) {
        SCOPED_TRACE(code);
        refusal = code;
        sys::Table table = sys::table();
        table.sync_file_range = refusingWriteBack;
        const sys::Override guard(table);
        const fs::path dest = scratch / "out" / ("copy" + std::to_string(code) + ".pdf");
        lib.copy(from, dest, sha256(bytes), files::Place::outside);
        EXPECT_EQ(slurp(dest), bytes);
    }
    for (const int stride : {1, 2}) {
        SCOPED_TRACE(stride);
        const fs::path dest = scratch / "out" / ("eio" + std::to_string(stride) + ".pdf");
        const sys::Override guard(failOn<&sys::Table::sync_file_range>(stride, EIO));
        EXPECT_THAT(
            [&] { lib.copy(from, dest, sha256(bytes), files::Place::outside); },
            ThrowsMessage<SystemError>(StrEq("Could not copy “big.pdf”: Input/output error.")));
        EXPECT_TRUE(fs::exists(dest)); // left for the caller, as every failed copy
    }
}

TEST_F(Batching, SyncProvesAndSyncsEveryCopy) {
    const fs::path documents = scratch / "Packet" / "Documents";
    sys::Table table = sys::table();
    table.fsync = countingFsync;
    const sys::Override guard(table);
    std::vector<std::string> made;
    for (const bool good : {true, false}) {
        SCOPED_TRACE(good);
        fsyncs = 0;
        syncedFiles.clear();
        made.clear();
        CopyBatch batch;
        for (int i = 0; i < 3; ++i) {
            const std::string leaf = std::to_string(good) + std::to_string(i) + ".pdf";
            const std::string bytes = "document " + leaf;
            made.push_back((documents / leaf).string());
            // The last copy of the second batch differs from its digest.
            lib.copy(source(leaf, bytes), documents / leaf, sha256(good || i < 2 ? bytes : "other"),
                     files::Place::outside, batch);
        }
        EXPECT_EQ(fsyncs, 0);
        if (good) {
            batch.sync();
        } else {
            EXPECT_THAT([&] { batch.sync(); },
                        ThrowsMessage<Problem>(StrEq(messages::failedVerification)));
        }
        // Every copy, then "Documents", and the first time also the folders
        // that gained "Packet" and "Documents".
        EXPECT_EQ(fsyncs, good ? 6 : 4);
        EXPECT_EQ(syncedFiles, made);
    }
}

// Many copies are fsynced by several threads at once: each copy exactly
// once, and a failure of any of them fails the batch.
std::atomic<int> manyCalls{0};
std::atomic<int> failAt{0};
std::mutex syncedLock;
std::multiset<ino_t> syncedInodes;
int sharedFsync(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        const std::scoped_lock hold(syncedLock);
        syncedInodes.insert(info.st_ino);
    }
    if (++manyCalls == failAt.load()) {
        errno = EIO;
        return -1;
    }
    return real.fsync(fd);
}

TEST_F(Batching, ManyCopiesAreSyncedOnceEachBySeveralThreads) {
    sys::Table table = sys::table();
    table.fsync = sharedFsync;
    const sys::Override guard(table);
    for (const int failing : {0, 150}) {
        SCOPED_TRACE(failing);
        manyCalls = 0;
        failAt = failing;
        syncedInodes.clear();
        CopyBatch batch;
        std::multiset<ino_t> made;
        const fs::path out = scratch / ("out" + std::to_string(failing));
        for (int i = 0; i < 300; ++i) {
            const std::string leaf = std::to_string(i) + ".pdf";
            lib.copy(source(leaf, "copy " + leaf), out / leaf, sha256("copy " + leaf),
                     files::Place::outside, batch);
            struct stat info {};
            ASSERT_EQ(::stat((out / leaf).c_str(), &info), 0);
            made.insert(info.st_ino);
        }
        if (failing == 0) {
            batch.sync();
            EXPECT_EQ(syncedInodes, made);
        } else {
            EXPECT_THAT([&] { batch.sync(); },
                        ThrowsMessage<SystemError>(::testing::HasSubstr(": Input/output error.")));
            EXPECT_THAT([&] { batch.sync(); }, ::testing::Throws<SystemError>());
        }
    }
}

TEST_F(Batching, FailedDeferredFsyncSpendsTheBatch) {
    CopyBatch batch;
    {
        const sys::Override guard(failOn<&sys::Table::fsync>(1, EIO));
        lib.copy(source("one.pdf", "one"), scratch / "out" / "one.pdf", sha256("one"),
                 files::Place::outside, batch);
        const std::string message = "Could not copy “one.pdf”: Input/output error.";
        EXPECT_THAT([&] { batch.sync(); }, ThrowsMessage<SystemError>(StrEq(message)));
        // Retrying cannot turn the lost fsync into a success.
        EXPECT_THAT([&] { batch.sync(); }, ThrowsMessage<SystemError>(StrEq(message)));
        EXPECT_THAT(
            [&] {
                lib.copy(source("two.pdf", "two"), scratch / "out" / "two.pdf", sha256("two"),
                         files::Place::outside, batch);
            },
            ThrowsMessage<SystemError>(StrEq(message)));
    }
    // A close that fails after the fsync is a failure too.
    CopyBatch other;
    sys::Table table = sys::table();
    table.close = failingWriterClose;
    const sys::Override guard(table);
    lib.copy(source("three.pdf", "three"), scratch / "out" / "three.pdf", sha256("three"),
             files::Place::outside, other);
    EXPECT_THAT([&] { other.sync(); }, ThrowsMessage<SystemError>(StrEq(
                                           "Could not copy “three.pdf”: Input/output error.")));
}

// Lowers the soft descriptor limit for a scope.
class DescriptorLimit {
public:
    explicit DescriptorLimit(rlim_t soft) {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = soft;
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }

private:
    rlimit saved_{};
};

TEST_F(Batching, ABatchKeepsFewDescriptorsOpen) {
    const DescriptorLimit lowered(256);
    ASSERT_EQ(CopyBatch::limit(), 32u);
    const std::size_t before = openDescriptors();
    std::size_t most = 0;
    CopyBatch batch;
    for (std::size_t i = 0; i < CopyBatch::limit() + 3; ++i) {
        const std::string bytes = "copy " + std::to_string(i);
        lib.copy(source(std::to_string(i) + ".csv", bytes),
                 scratch / "out" / (std::to_string(i) + ".csv"), sha256(bytes),
                 files::Place::outside, batch);
        most = std::max(most, openDescriptors() - before);
    }
    batch.sync();
    // Each copy and its proof, and one for each folder that gained entries
    // ("out" and the folder it was made in).
    EXPECT_LE(most, 2 * CopyBatch::limit() + 2);
    EXPECT_EQ(openDescriptors(), before);
}

TEST_F(Batching, DestroyingAnUnsyncedBatchClosesItsCopies) {
    const std::size_t before = openDescriptors();
    {
        CopyBatch batch;
        lib.copy(source("a.pdf", "a"), scratch / "out" / "a.pdf", sha256("a"),
                 files::Place::outside, batch);
    }
    EXPECT_EQ(openDescriptors(), before);
}

} // namespace
} // namespace quillbox::testing::batch_test

// When an export's copies are made durable: every document and each folder
// that gained entries is fsynced before the folder takes its final name, and
// a failure of a deferred fsync or of starting write-back fails the export
// with nothing left behind.

#include "exchange/business.h"
#include "exchange/packet.h"
#include "model/problem.h"
#include "storage/files.h"
#include "storage/sys.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace quillbox::packet_sync_test {
namespace {

using namespace test;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Copied before a test installs its hooks, so a hook that forwards through it reaches the normal
// call and not itself.
const sys::Table real = sys::table();
const std::string invoice = "5B0E2C9A-7D41-4E8B-9F0A-2C6D1E3B4A57.pdf";

// Paths fsynced, in order, each with whether the destination still held only
// the temporary folder at that moment.
std::mutex guard;
std::vector<std::pair<std::string, bool>> syncs;
fs::path watched;
// Reads the descriptor's path from /proc at the moment of the call, because the folder is renamed
// later and the path would then differ. An empty destination also counts as hidden. The lock
// covers only the list; the watched folder is set before the export starts.
int recordingFsync(int fd) {
    std::string path = fs::read_symlink("/proc/self/fd/" + std::to_string(fd)).string();
    bool hidden = true;
    for (const auto& entry : fs::directory_iterator(watched))
        hidden = hidden && files::isTemporary(entry.path().filename().string());
    const std::lock_guard lock(guard);
    syncs.emplace_back(path, hidden);
    return real.fsync(fd);
}

// The errno value that the failing hooks below report; a test sets it before each export.
int failure = 0;
// Compares only the last path component, so the match does not depend on the name of the temporary
// folder around the copy.
bool failsFor(int fd, const std::string& leaf) {
    return fs::read_symlink("/proc/self/fd/" + std::to_string(fd)).filename() == leaf;
}
int failingInvoiceFsync(int fd) {
    if (failsFor(fd, invoice)) {
        errno = failure;
        return -1;
    }
    return real.fsync(fd);
}
int failingInvoiceWriteBack(int fd, off_t offset, off_t size, unsigned int flags) {
    if (failsFor(fd, invoice)) {
        errno = failure;
        return -1;
    }
    return real.sync_file_range(fd, offset, size, flags);
}

TEST(ExportSync, EveryDocumentAndFolderIsSyncedBeforeTheFinalName) {
    Scratch scratch;
    Shelf shelf(scratch / "library");
    fs::create_directory(scratch / "out");
    watched = scratch / "out";
    syncs.clear();
    sys::Table table = sys::table();
    table.fsync = recordingFsync;
    fs::path folder;
    {
        // The block ends the override before the test lists folders and reads the recorded calls.
        sys::Override over(table);
        folder = exportFirm(shelf.lib, shelf.firm, scratch / "out", std::nullopt);
    }
    std::vector<std::string> documents;
    for (const auto& entry : fs::directory_iterator(folder / "Documents"))
        documents.push_back(entry.path().filename().string());
    // The invoice, the agreement and the archived receipt; the two other records have no filename.
    ASSERT_EQ(documents.size(), 3u);
    // Finds the first sync of that name made while the destination was still hidden. A file synced
    // only after the rename therefore gives -1, the same as one never synced.
    auto at = [&](const std::string& leaf) {
        for (std::size_t i = 0; i < syncs.size(); ++i)
            if (fs::path(syncs[i].first).filename() == leaf && syncs[i].second)
                return static_cast<int>(i);
        return -1;
    };
    int last = -1;
    for (const auto& leaf : documents) {
        SCOPED_TRACE(leaf);
        ASSERT_GE(at(leaf), 0);
        last = std::max(last, at(leaf));
    }
    EXPECT_GT(at("Documents"), last);
    // The destination itself is synced once, after the rename.
    ASSERT_FALSE(syncs.empty());
    // The recorded path comes from a resolved link, so the expected one must be canonical too.
    EXPECT_EQ(fs::path(syncs.back().first), fs::canonical(scratch / "out"));
    EXPECT_FALSE(syncs.back().second);
}

TEST(ExportSync, FailedDocumentSyncOrWriteBackLeavesNoFolder) {
    struct Case {
        const char* name;
        void (*spoil)(sys::Table&);
        int code;
        std::string message;
    };
    const Case cases[] = {
        {"deferred fsync", [](sys::Table& t) { t.fsync = failingInvoiceFsync; }, EIO,
         "Could not copy “" + invoice + "”: Input/output error."},
        {"write-back", [](sys::Table& t) { t.sync_file_range = failingInvoiceWriteBack; }, ENOSPC,
         "Could not copy “" + invoice + "”: No space left on device."},
    };
    for (const auto& c : cases) {
        // A year asks for a packet and an empty optional for a backup. The invoice is a 2025
        // record, so both contain it and reach the failing hook.
        for (const std::optional<std::int64_t> year :
             {std::optional<std::int64_t>(2025), std::optional<std::int64_t>()}) {
            SCOPED_TRACE(std::string(c.name) + (year ? " packet" : " backup"));
            Scratch scratch;
            Shelf shelf(scratch / "library");
            fs::create_directory(scratch / "out");
            // Covers the library as well as the destination, so the comparison also shows that a
            // failed export leaves the stored copies alone.
            const auto before = tree(scratch.path());
            failure = c.code;
            sys::Table table = sys::table();
            c.spoil(table);
            // Installed after the shelf is built, so that filling the library does not hit the
            // failing call.
            sys::Override over(table);
            EXPECT_THAT([&] { exportFirm(shelf.lib, shelf.firm, scratch / "out", year); },
                        ThrowsMessage<SystemError>(StrEq(c.message)));
            EXPECT_EQ(tree(scratch.path()), before);
        }
    }
}

// Unlike the hook above, this refuses write-back for every file.
int refusingWriteBack(int, off_t, off_t, unsigned int) {
    errno = failure;
    return -1;
}

TEST(ExportSync, WithoutWriteBackThePacketIsTheSame) {
    // These codes say that write-back is not available here, not that data was lost, so the export
    // must go on. ENOSPC in the test above is a real failure and stops it.
    for (const int code : {ENOSYS, EINVAL, ESPIPE, EOPNOTSUPP}) {
        SCOPED_TRACE(code);
        Scratch scratch;
        Shelf shelf(scratch / "library");
        failure = code;
        sys::Table table = sys::table();
        table.sync_file_range = refusingWriteBack;
        sys::Override over(table);
        const fs::path folder = exportFirm(shelf.lib, shelf.firm, scratch.path(), 2025);
        EXPECT_EQ(tree(folder), tree(fixtures() + "/packet-2025"));
    }
}

} // namespace
} // namespace quillbox::packet_sync_test

/*
 * Checks the file helpers against a real scratch folder, covering bounded reads, whole-file
 * writes, making and taking back folders, removal, publishing and directory listing. A test
 * arranges entries on disk, calls the helper, then compares contents, modes, listings or the exact
 * error sentence. Failures that a real disk does not give on demand come from a sys::Table with
 * one entry swapped, which a sys::Override keeps in place for a scope. The fsync hook is a plain
 * function, so it shares its folder and its record with its test through variables that must be
 * set before the override goes in.
 */
#include "model/codec.h"
#include "model/messages.h"
#include "model/problem.h"
#include "storage/files.h"
#include "support.h"

#include <algorithm>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace quillbox::testing::files_test {
namespace {

using ::testing::ElementsAre;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

TEST(Files, ReadIsBoundedAndKeepsPadding) {
    const Scratch scratch;
    struct Case {
        std::size_t size;
        std::size_t limit;
        bool whole;
    };
    // A file exactly at the limit is read whole and one byte more gives no value: 10 bytes under
    // limit 10 pass, 11 do not. An empty file under limit 0 is still a value, the empty string,
    // and must not be taken for a refusal.
    const Case cases[] = {{0, 0, true},         {0, 10, true},      {10, 10, true},
                          {11, 10, false},      {8191, 8191, true}, {8192, 8191, false},
                          {1 << 20, 100, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.size << " bytes, limit " << c.limit);
        const std::string bytes(c.size, 'j');
        put(scratch / "plan.quillboxplan", bytes);
        const auto read = files::read(scratch / "plan.quillboxplan", c.limit);
        ASSERT_EQ(read.has_value(), c.whole);
        if (read) {
            EXPECT_EQ(*read, bytes);
            // The spare capacity behind the text is part of what read promises. A string with the
            // right bytes but no such room passes the comparison above and fails here.
            EXPECT_GE(read->capacity(), read->size() + codec::padding);
        }
    }
}

TEST(Files, ReadFailsOnWhatIsNotARegularFile) {
    const Scratch scratch;
    // Nothing opens this pipe for writing, so a plain blocking open for reading would hang the
    // test instead of failing it.
    ASSERT_EQ(::mkfifo((scratch / "pipe").c_str(), 0600), 0);
    fs::create_directory(scratch / "library.json");
    // A path ending in a slash has an empty last component, yet the sentence must still name
    // “library.json”. The device has no end, so it has to be refused by its kind; going by the
    // limit alone would give an empty optional and no error.
    const struct {
        fs::path path;
        const char* message;
    } cases[] = {
        {scratch / "library.json", "Could not open “library.json”: Is a directory."},
        {scratch / "library.json/", "Could not open “library.json”: Is a directory."},
        {scratch / "pipe", "Could not open “pipe”: Is a named pipe."},
        {"/dev/zero", "Could not open “zero”: Is a device."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_THAT([&] { files::read(c.path, 100); },
                    ThrowsMessage<SystemError>(StrEq(c.message)));
    }
}

TEST(Files, WriteReplacesWholeWithOwnerOnlyMode) {
    const Scratch scratch;
    put(scratch / "Summary.txt", "old and longer");
    ::chmod((scratch / "Summary.txt").c_str(), 0644);
    {
        // Under this mask a file created with 0600 gets only 0400. The 0600 expected below
        // therefore needs the mode to be set after creation, and it also shows that the old file's
        // 0644 is not carried over.
        const Umask mask(0277);
        files::write(scratch / "Summary.txt", "new", files::Place::library);
    }
    EXPECT_EQ(slurp(scratch / "Summary.txt"), "new");
    EXPECT_EQ(modeOf(scratch / "Summary.txt"), 0600u);
    // The whole listing is compared, so a temporary file left beside the target fails the test.
    EXPECT_THAT(listing(scratch.path()), ElementsAre("Summary.txt"));
}

// What the folder holds when its fsync runs during a write: the new file
// under its name, and the old one under a second, temporary name.
std::vector<std::pair<std::string, std::string>> atFolderSync;
// The hook gets a descriptor, which does not carry its path, so the test stores the folder here
// before installing the hook.
fs::path syncedFolder;

// Stands in for fsync and takes its picture before the real sync runs, so it shows what the folder
// holds while the sync is still to come. Syncs of regular files pass through unrecorded.
int recordingFsync(int fd) {
    struct stat info {};
    if (real.fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        for (const auto& name : listing(syncedFolder)) {
            atFolderSync.emplace_back(name, slurp(syncedFolder / name));
        }
    }
    return real.fsync(fd);
}

TEST(Files, TheOldFileKeepsASecondNameUntilTheFolderIsSynced) {
    const Scratch scratch;
    put(scratch / "library.json", "old");
    atFolderSync.clear();
    syncedFolder = scratch.path();
    // Starting from a copy of the current table leaves the other calls working; just fsync is
    // swapped.
    sys::Table table = sys::table();
    table.fsync = recordingFsync;
    {
        const sys::Override guard(table);
        files::write(scratch / "library.json", "new", files::Place::library);
    }
    // Two entries mean one folder sync with both names present, as a further sync would append its
    // own picture. The indexes rely on the temporary name, which starts with a dot, being listed
    // before “library.json”.
    ASSERT_EQ(atFolderSync.size(), 2u);
    EXPECT_TRUE(files::isTemporary(atFolderSync[0].first));
    EXPECT_EQ(atFolderSync[0].second, "old");
    EXPECT_EQ(atFolderSync[1].first, "library.json");
    EXPECT_EQ(atFolderSync[1].second, "new");
    // Once the sync succeeded the second name is gone.
    EXPECT_THAT(listing(scratch.path()), ElementsAre("library.json"));
}

TEST(Files, MakeFoldersCreatesOnlyWhatIsMissing) {
    const Scratch scratch;
    fs::create_directory(scratch / "kept");
    fs::permissions(scratch / "kept", fs::perms(0755));
    std::vector<fs::path> created;
    {
        // With this mask a new folder starts with mode 0, so “a” must get its 0700 before an
        // ordinary user can make “b” inside it. Setting the modes after all folders are made would
        // be too late.
        const Umask mask(0777);
        created = files::makeFolders(scratch / "kept" / "a" / "b/", files::Place::library);
    }
    // Parents come before children, the existing “kept” is not reported, and the trailing slash of
    // “b/” adds no empty entry.
    EXPECT_THAT(created, ElementsAre(scratch / "kept" / "a", scratch / "kept" / "a" / "b"));
    EXPECT_EQ(modeOf(scratch / "kept"), 0755u);
    EXPECT_EQ(modeOf(scratch / "kept" / "a"), 0700u);
    EXPECT_EQ(modeOf(scratch / "kept" / "a" / "b"), 0700u);
    EXPECT_THAT(files::makeFolders(scratch / "kept" / "a" / "b", files::Place::library),
                ::testing::IsEmpty());

    put(scratch / "file", "x");
    // The sentence names the folder that was asked for, not the plain file that stands in its way.
    EXPECT_THAT(
        [&] { files::makeFolders(scratch / "file" / "Documents", files::Place::library); },
        ThrowsMessage<SystemError>(StrEq("Could not create “Documents”: Not a directory.")));
    // The single-folder call differs from makeFolders here: a folder that already exists is an
    // error, not something to pass over.
    EXPECT_THAT([&] { files::makeFolder(scratch / "kept", files::Place::library); },
                ThrowsMessage<SystemError>(StrEq("Could not create “kept”: File exists.")));
}

TEST(Files, MakeFoldersTakesBackWhatItMadeWhenAModeFails) {
    const Scratch scratch;
    // The first fchmod, for “a”, succeeds and the second, for “b”, fails, so “c” is not reached.
    // “a” must go as well, although nothing went wrong with it.
    const sys::Override guard(failOn<&sys::Table::fchmod>(2, EIO));
    EXPECT_THAT([&] { files::makeFolders(scratch / "a" / "b" / "c", files::Place::library); },
                ThrowsMessage<SystemError>(
                    StrEq("Could not set the permissions of “b”: Input/output error.")));
    EXPECT_FALSE(fs::exists(scratch / "a"));
}

TEST(Files, PresentDoesNotFollowTheLink) {
    const Scratch scratch;
    fs::create_symlink(scratch / "nowhere", scratch / "dangling");
    // A dangling link counts as present because the link itself is an entry. Its missing target
    // does not, nor does a path below that target, which gives false and not an error.
    EXPECT_TRUE(files::present(scratch / "dangling"));
    EXPECT_FALSE(files::present(scratch / "nowhere"));
    EXPECT_FALSE(files::present(scratch / "nowhere" / "deeper"));
}

TEST(Files, RemoveTakesTheTreeButNothingALinkPointsAt) {
    const Scratch scratch;
    fs::create_directories(scratch / "outside");
    put(scratch / "outside" / "keep.pdf", "keep");
    fs::create_directories(scratch / "tree" / "Documents");
    put(scratch / "tree" / "Documents" / "a.pdf", "a");
    // One link points at a folder and one at a file. A removal that walked through the first would
    // delete “keep.pdf” outside the tree.
    fs::create_directory_symlink(scratch / "outside", scratch / "tree" / "Documents" / "link");
    fs::create_symlink(scratch / "outside" / "keep.pdf", scratch / "tree" / "file-link");
    files::remove(scratch / "tree");
    // Removing what is not there is no error; an exception here would fail the test.
    files::remove(scratch / "not there");
    EXPECT_FALSE(files::present(scratch / "tree"));
    EXPECT_EQ(slurp(scratch / "outside" / "keep.pdf"), "keep");
}

// A finished folder is named without ever replacing what appeared under its
// name meanwhile, also where the file system refuses RENAME_NOREPLACE.
TEST(Files, PublishNeverReplacesAnEntry) {
    struct Case {
        const char* name;
        bool taken;
        bool flagRefused;
    };
    const Case cases[] = {
        {"free", false, false},
        {"taken", true, false},
        {"free, flag refused", false, true},
        {"taken, flag refused", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Scratch scratch;
        fs::create_directory(scratch / "work");
        put(scratch / "work" / "Index.csv", "new");
        if (c.taken) {
            fs::create_directory(scratch / "Packet");
            put(scratch / "Packet" / "Index.csv", "old");
        }
        // The optional lets the override begin inside the if below and last until the round ends.
        // A guard declared in that block would be gone before publish runs.
        std::optional<sys::Override> guard;
        if (c.flagRefused) {
            guard.emplace(failOn<&sys::Table::renameat2>(1, EINVAL));
        }
        if (c.taken) {
            EXPECT_THAT(
                [&] { files::publish(scratch / "work", scratch / "Packet"); },
                ThrowsMessage<SystemError>(StrEq("Could not create “Packet”: File exists.")));
            EXPECT_EQ(slurp(scratch / "Packet" / "Index.csv"), "old");
            // A refused publish leaves the finished folder under its working name, with its
            // contents untouched.
            EXPECT_EQ(slurp(scratch / "work" / "Index.csv"), "new");
        } else {
            files::publish(scratch / "work", scratch / "Packet");
            EXPECT_EQ(slurp(scratch / "Packet" / "Index.csv"), "new");
            EXPECT_FALSE(files::present(scratch / "work"));
        }
    }
}

TEST(Files, NamesAreTheWholeListingOrNothing) {
    const Scratch scratch;
    for (const char* name : {"a.pdf", "b.pdf", "c.pdf"}) {
        put(scratch / name, name);
    }
    // The same descriptor serves all the listings below, so names must neither close it nor start
    // where the previous listing stopped.
    const Fd folder(::open(scratch.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    auto found = files::names(folder.get());
    // readdir promises no order, so the names are sorted before they are compared.
    std::sort(found.begin(), found.end());
    EXPECT_THAT(found, ElementsAre("a.pdf", "b.pdf", "c.pdf"));
    // A failure part-way through must not pass for a folder with fewer entries.
    {
        // Two entries have been returned when the third call fails; they must be dropped, not
        // handed out as a short list.
        const sys::Override guard(failOn<&sys::Table::readdir>(3, EIO));
        EXPECT_TRUE(files::names(folder.get()).empty());
    }
    {
        const sys::Override guard(failOn<&sys::Table::fdopendir>(1, ENOMEM));
        EXPECT_TRUE(files::names(folder.get()).empty());
    }
    // The folder's own descriptor stays usable after every listing.
    EXPECT_EQ(files::names(folder.get()).size(), 3u);
}

} // namespace
} // namespace quillbox::testing::files_test

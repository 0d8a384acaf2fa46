/*
 * Makes single steps of saving a file fail and checks that the old content survives, that no
 * temporary file stays and that the message names the step. Most faults come from a table of
 * system calls that is overridden for a scope, where a chosen call fails with a chosen error. One
 * test instead makes the folder refuse new files for real, in a forked child that sends its result
 * back through a pipe. The old state is recorded before the fault and compared after it.
 */
#include "model/problem.h"
#include "storage/files.h"
#include "storage/library.h"
#include "support.h"

#include <fcntl.h>
#include <functional>
#include <optional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillbox::testing::faults_test {
namespace {

using ::testing::ElementsAre;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// One fault: `table` builds the system calls in which call number `nth`, counted from 1, fails
// with `code`.
struct Injected {
    const char* name;
    sys::Table (*table)(int nth, int code);
    int nth;
    int code;
    const char* message;
};

// Every step of the atomic write, failing; the old index must survive whole.
TEST(Faults, FailedSaveLeavesTheOldIndexAndNoTemporaryFile) {
    // In the order in which the write goes through them: the temporary file is created, given its
    // mode, written, synced and closed, then renamed over the index.
    const Injected cases[] = {
        {"create", failOn<&sys::Table::openat>, 1, EDQUOT,
         "Could not save “library.json”: Disk quota exceeded."},
        {"mode", failOn<&sys::Table::fchmod>, 1, EPERM,
         "Could not set the permissions of “library.json”: Operation not permitted."},
        {"first write", failOn<&sys::Table::write>, 1, ENOSPC,
         "Could not write “library.json”: No space left on device."},
        {"fsync", failOn<&sys::Table::fsync>, 1, EIO,
         "Could not save “library.json”: Input/output error."},
        {"close", failOn<&sys::Table::close>, 1, EIO,
         "Could not save “library.json”: Input/output error."},
        {"rename", failOn<&sys::Table::renameat>, 1, EXDEV,
         "Could not replace “library.json”: Invalid cross-device link."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Scratch scratch;
        const Library lib = Library::init(scratch.path());
        lib.save({Library::parts({business()})});
        const std::string before = slurp(lib.index());
        const auto names = listing(scratch.path());
        {
            // The scope ends before the checks, so they read the folder with the usual system
            // calls.
            const sys::Override guard(c.table(c.nth, c.code));
            EXPECT_THAT(
                [&] {
                    // Two businesses instead of one, so a replaced index would differ from the old
                    // one.
                    lib.save({Library::parts({business(), business()})});
                },
                ThrowsMessage<SystemError>(StrEq(c.message)));
        }
        EXPECT_EQ(slurp(lib.index()), before);
        EXPECT_EQ(listing(scratch.path()), names);
    }
}

// A write that takes a few bytes at a time; the index must still be whole.
ssize_t trickle(int fd, const void* bytes, size_t size) {
    // A write of 20 bytes takes three calls, of 7, 7 and 6 bytes. Calling through `real` avoids
    // coming back to this override.
    return real.write(fd, bytes, std::min<size_t>(size, 7));
}

TEST(Faults, ShortWritesAreContinued) {
    const Scratch scratch;
    const Library lib = Library::init(scratch.path());
    const std::vector<Firm> firms{business(), business()};
    sys::Table table = sys::table();
    table.write = trickle;
    {
        const sys::Override guard(table);
        lib.save({Library::parts(firms)});
    }
    EXPECT_EQ(lib.load().size(), 2u);
}

TEST(Faults, OutsideTheLibraryModeAndFolderSyncRefusalsCountAsDone) {
    struct Case {
        const char* name;
        sys::Table (*table)(int nth, int code);
        int nth;
        int code;
        const char* message; // inside the library; % stands for the folder's name
    };
    // The second fsync is the folder's; the first belongs to the file itself.
    const Case cases[] = {
        {"fchmod EPERM", failOn<&sys::Table::fchmod>, 1, EPERM,
         "Could not set the permissions of “Calendar.ics”: Operation not permitted."},
        {"fchmod EOPNOTSUPP", failOn<&sys::Table::fchmod>, 1, EOPNOTSUPP,
         "Could not set the permissions of “Calendar.ics”: Operation not supported."},
        {"folder fsync EINVAL", failOn<&sys::Table::fsync>, 2, EINVAL,
         "Could not save changes to “%”: Invalid argument."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Scratch scratch;
        const fs::path target = scratch / "Calendar.ics";
        {
            const sys::Override guard(c.table(c.nth, c.code));
            EXPECT_NO_THROW(files::write(target, "BEGIN:VCALENDAR", files::Place::outside));
        }
        EXPECT_EQ(slurp(target), "BEGIN:VCALENDAR");
        // The library write must start without the file that the first write left.
        fs::remove(target);
        std::string message = c.message;
        if (const auto at = message.find('%'); at != std::string::npos) {
            // The scratch folder's name is known only at run time, so it is filled in here.
            message.replace(at, 1, scratch.path().filename().string());
        }
        // A new table is built because the calls must be counted from the start again for the same
        // step to fail.
        const sys::Override guard(c.table(c.nth, c.code));
        EXPECT_THAT([&] { files::write(target, "x", files::Place::library); },
                    ThrowsMessage<SystemError>(StrEq(message)));
    }
    // Other errors fail outside too.
    const Scratch scratch;
    const sys::Override guard(failOn<&sys::Table::fchmod>(1, EIO));
    EXPECT_THAT([&] { files::write(scratch / "Calendar.ics", "x", files::Place::outside); },
                ThrowsMessage<SystemError>(
                    StrEq("Could not set the permissions of “Calendar.ics”: Input/output error.")));
    EXPECT_THAT(listing(scratch.path()), ::testing::IsEmpty());
}

struct Report {
    std::string reason; // the system's reason the folder refuses new files
    std::string text;   // what `body` returned
};

// Runs `body` in a child that cannot add files to `folder`: a read-only bind
// mount in a private mount namespace (root), or else the folder's mode without
// write permission (any other user; root would ignore that). Returns nothing
// when neither is enforced on this machine.
std::optional<Report> inReadOnlyView(const fs::path& folder,
                                     const std::function<std::string()>& body) {
    int pipe[2];
    if (::pipe(pipe) != 0) {
        return std::nullopt;
    }
    // The mounts are made in the child so that this process keeps its own view of the folder.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        std::string report;
        // The order matters: the mounts are made private first so that nothing spreads to the
        // parent's namespace. The read-only flag needs a second call, because Linux does not apply
        // it while making the bind mount.
        const bool mounted =
            ::unshare(CLONE_NEWNS) == 0 &&
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
            ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
            ::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) ==
                0;
        if (!mounted) {
            ::chmod(folder.c_str(), 0500);
        }
        // Tries whether new files are really refused, since root ignores the folder's mode.
        if (const int probe = ::open((folder / "probe").c_str(), O_CREAT | O_WRONLY, 0600);
            probe >= 0) {
            ::close(probe);
            ::unlink((folder / "probe").c_str());
            // Without a newline, this tells the parent that there is no result.
            report = "\1";
        } else {
            report = std::string(mounted ? "Read-only file system" : "Permission denied") + '\n' +
                     body();
        }
        // Unlike the mounts, which end with the child's namespace, the mode belongs to the real
        // folder and must be restored.
        if (!mounted) {
            ::chmod(folder.c_str(), 0700);
        }
        // The child leaves through _exit, so it runs no destructors or exit handlers of the test
        // program it was forked from.
        [[maybe_unused]] auto written = ::write(pipe[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(pipe[1]);
    if (child < 0) {
        ::close(pipe[0]);
        return std::nullopt;
    }
    std::string report;
    char buffer[256];
    // Reading ends only when no write end is open, which is why the parent closed its own first.
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) {
        report.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Splits at the first newline: "Permission denied" becomes the reason and the rest is the text
    // from `body`.
    const auto line = report.find('\n');
    if (line == std::string::npos) {
        return std::nullopt;
    }
    return Report{report.substr(0, line), report.substr(line + 1)};
}

TEST(Faults, ReadOnlyFolderLeavesTheOldIndex) {
    const Scratch scratch;
    const Library lib = Library::init(scratch / "Quillbox");
    lib.save({Library::parts({business()})});
    const std::string before = slurp(lib.index());
    const auto names = listing(lib.root());
    // The save runs in the child, where an exception could not reach this test, so its message is
    // returned as text.
    const auto report = inReadOnlyView(lib.root(), [&] {
        try {
            lib.save({Library::parts({business(), business()})});
            return std::string("saved");
        } catch (const std::exception& error) {
            return std::string(error.what());
        }
    });
    if (!report) {
        GTEST_SKIP() << "Neither a read-only bind mount nor a folder without write permission "
                        "stops new files here, so the read-only folder cannot be made.";
    }
    // With the read-only mount this is "Could not save “library.json”: Read-only file system."
    EXPECT_EQ(report->text, "Could not save “library.json”: " + report->reason + ".");
    EXPECT_EQ(slurp(lib.index()), before);
    EXPECT_EQ(listing(lib.root()), names);
}

} // namespace
} // namespace quillbox::testing::faults_test

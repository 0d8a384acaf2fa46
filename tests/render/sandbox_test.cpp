// A confined helper against every way out of its box a hostile document
// could try: new processes, signals and memory of the window, the user's
// files, sockets, programs, writing. Each attempt runs in a probe of its own
// whose parent, this test, stands for the window.
#include "child.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <grp.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <optional>
#include <sys/prctl.h>
#include <sys/syscall.h>

namespace quillbox::testing::sandbox_test {
namespace {

using render::Ended;
using support::Scratch;
namespace fs = std::filesystem;

// How the probe's attempt went.
enum class Outcome { done, refused, unconfined };

std::ostream& operator<<(std::ostream& out, Outcome outcome) {
    return out << (outcome == Outcome::done      ? "done"
                   : outcome == Outcome::refused ? "refused"
                                                 : "unconfined");
}

// The call must not succeed: an error, or the probe killed by the filter.
Outcome outcome(const Ended& ended) {
    if (ended.killed() || (ended.exited(0) && ended.output.rfind("failed ", 0) == 0)) {
        return Outcome::refused;
    }
    if (ended.exited(0) && (ended.output == "done\n" || ended.output.empty())) {
        // Nothing printed: exec replaced the probe with another program.
        return Outcome::done;
    }
    ADD_FAILURE() << "the probe ended with status " << ended.status << ": " << ended.output;
    return Outcome::unconfined;
}

// A system-call filter that makes the probe's kernel look as if it had no
// Landlock: creating a ruleset fails with `error`.
struct NoLandlock {
    explicit NoLandlock(int error)
        : program{
              BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
              BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_landlock_create_ruleset, 0, 1),
              BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | unsigned(error)),
              BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
          } {}
    void install() {
        const sock_fprog filter{static_cast<unsigned short>(std::size(program)), program};
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
            ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0) {
            ::_exit(126);
        }
    }
    sock_filter program[4];
};

class Confined : public ::testing::Test {
protected:
    Confined() {
        fs::create_directories(allowed / "inner");
        std::ofstream(allowed / "inner" / "font.ttf") << "glyphs";
        std::ofstream(secret) << "a record of the user";
    }

    Outcome attempt(const std::string& name, const fs::path& target,
                    const std::function<void()>& before = {}) {
        const Ended ended =
            render::run(QUILLBOX_ESCAPE, {name, target.string(), allowed.string()}, before);
        return outcome(ended);
    }

    Scratch scratch;
    const fs::path allowed = scratch / "fonts";
    const fs::path secret = scratch / "statement.csv";
};

// Attempts that must fail with or without Landlock.
const char* const processesSignalsAndTheRest[] = {
    "fork",        "clone",        "clone-user-namespace",
    "clone3",      "vfork",        "spawn",
    "exec",        "namespace",    "kill",
    "kill-group",  "tgkill",       "tkill",
    "sigqueue",    "pidfd-signal", "pidfd-open",
    "trace",       "set-owner",    "parent-limit",
    "raise-limit", "socket",       "io-uring"};

TEST_F(Confined, NoWayOutSucceeds) {
    for (const char* escape : processesSignalsAndTheRest) {
        SCOPED_TRACE(escape);
        EXPECT_EQ(attempt(escape, "-"), Outcome::refused);
    }
    EXPECT_EQ(attempt("parent-memory", "-"), Outcome::refused);
    EXPECT_EQ(attempt("read", secret), Outcome::refused);
    EXPECT_EQ(attempt("list", scratch.path()), Outcome::refused);
    EXPECT_EQ(attempt("write", scratch / "new.txt"), Outcome::refused);
    EXPECT_FALSE(fs::exists(scratch / "new.txt"));
}

TEST_F(Confined, ThreadsOwnSignalsAndTheGivenFoldersStillWork) {
    EXPECT_EQ(attempt("thread", "-"), Outcome::done);
    EXPECT_EQ(attempt("signal-self", "-"), Outcome::done);
    EXPECT_EQ(attempt("read", allowed / "inner" / "font.ttf"), Outcome::done);
    EXPECT_EQ(attempt("list", allowed / "inner"), Outcome::done);
}

TEST_F(Confined, WithoutLandlockTheRestStillHolds) {
    for (const int error : {ENOSYS, EOPNOTSUPP}) {
        SCOPED_TRACE(error);
        NoLandlock kernel(error);
        const auto without = [&kernel] { kernel.install(); };
        for (const char* escape : processesSignalsAndTheRest) {
            SCOPED_TRACE(escape);
            EXPECT_EQ(attempt(escape, "-", without), Outcome::refused);
        }
        EXPECT_EQ(attempt("write", scratch / "new.txt", without), Outcome::refused);
        EXPECT_EQ(attempt("thread", "-", without), Outcome::done);
        // Only Landlock keeps the user's files out of reach.
        EXPECT_EQ(attempt("read", secret, without), Outcome::done);
    }
    EXPECT_FALSE(fs::exists(scratch / "new.txt"));
}

// Where the kernel applies RLIMIT_NPROC (not to root, who here runs the probe
// as nobody), a helper starts only the threads it asked room for.
TEST_F(Confined, ThreadsBeyondTheGivenRoomAreRefused) {
    const auto asSomeoneElse = [] {
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(126);
        }
    };
    EXPECT_EQ(attempt("thread", "-", asSomeoneElse), Outcome::done);
    EXPECT_EQ(attempt("many-threads", "-", asSomeoneElse), Outcome::refused);
}

} // namespace
} // namespace quillbox::testing::sandbox_test

#include "render/sandbox.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/landlock.h>
#include <linux/seccomp.h>
#include <malloc.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <initializer_list>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace quillbox::render {
namespace {

void cap(int resource, rlim_t value) {
    const rlimit limit{value, value};
    ::setrlimit(resource, &limit);
}

// Room for a document's parse and one large page image, never the memory of
// the whole machine.
constexpr rlim_t memoryLimit = rlim_t(1) << 30;

// The tasks (processes and their threads) whose real user is `uid`, as the
// kernel counts them against RLIMIT_NPROC; -1 when /proc cannot be read.
long tasksOf(uid_t uid) {
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) {
        return -1;
    }
    long count = 0;
    while (const dirent* entry = ::readdir(proc)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9') {
            continue;
        }
        const std::string path = std::string("/proc/") + entry->d_name + "/status";
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            continue; // ended meanwhile
        }
        char text[8192];
        const ssize_t size = ::read(fd, text, sizeof text - 1);
        ::close(fd);
        if (size <= 0) {
            continue;
        }
        text[size] = '\0';
        const char* user = std::strstr(text, "\nUid:");
        const char* threads = std::strstr(text, "\nThreads:");
        if (user != nullptr && threads != nullptr &&
            std::strtoul(user + 5, nullptr, 10) == static_cast<unsigned long>(uid)) {
            count += std::strtol(threads + 9, nullptr, 10);
        }
    }
    ::closedir(proc);
    return count;
}

// No new process through the limit, where the kernel applies it: it counts
// every task of the real user, the user's other programs included, so it is
// set to what runs now plus the threads the helper may still start. The
// system-call filter refuses processes on its own, also for root.
void capTasks(int threads) {
    const uid_t user = ::getuid();
    if (user == 0) {
        return;
    }
    const long now = tasksOf(user);
    if (now > 0) {
        cap(RLIMIT_NPROC, rlim_t(now) + rlim_t(threads > 0 ? threads : 0));
    }
}

#if defined(__NR_landlock_create_ruleset)
// Landlock's file rights by the ABI version that brought them: the kernel
// refuses a ruleset that names a right it does not know.
__u64 fileRights(long abi) {
    __u64 rights = (LANDLOCK_ACCESS_FS_MAKE_SYM << 1) - 1; // execute … make a symbolic link
    if (abi >= 2) {
        rights |= __u64(1) << 13; // refer (link or rename elsewhere)
    }
    if (abi >= 3) {
        rights |= __u64(1) << 14; // truncate
    }
    if (abi >= 5) {
        rights |= __u64(1) << 15; // ioctl on a device
    }
    return rights;
}

// landlock_ruleset_attr as it grew: network rights in ABI 4, scopes in ABI 6.
struct Ruleset {
    __u64 files = 0;
    __u64 network = 0;
    __u64 scoped = 0;
};
constexpr __u64 tcpBindAndConnect = 0x3;
constexpr __u64 abstractSocketsAndSignals = 0x3;

// Lets files beneath `path` be opened for reading; a path that does not exist
// adds nothing.
bool allowReading(int ruleset, const std::string& path) {
    const int fd = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0) {
        return true;
    }
    struct stat status {};
    landlock_path_beneath_attr rule{};
    rule.parent_fd = fd;
    rule.allowed_access = LANDLOCK_ACCESS_FS_READ_FILE;
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        rule.allowed_access |= LANDLOCK_ACCESS_FS_READ_DIR;
    }
    const bool added =
        ::syscall(__NR_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0) == 0;
    ::close(fd);
    return added;
}

// Files may be opened only beneath `readable`, for reading. True when that
// holds now or when the kernel has no Landlock.
bool restrictFiles(const std::vector<std::string>& readable) {
    const long abi =
        ::syscall(__NR_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 0) {
        return errno == ENOSYS || errno == EOPNOTSUPP;
    }
    Ruleset attributes;
    attributes.files = fileRights(abi);
    std::size_t size = sizeof attributes.files;
    if (abi >= 4) {
        attributes.network = tcpBindAndConnect;
        size = offsetof(Ruleset, scoped);
    }
    if (abi >= 6) {
        // No signal to, and no abstract socket of, a process outside.
        attributes.scoped = abstractSocketsAndSignals;
        size = sizeof attributes;
    }
    const int ruleset = int(::syscall(__NR_landlock_create_ruleset, &attributes, size, 0));
    if (ruleset < 0) {
        return false;
    }
    bool ok = true;
    for (const std::string& path : readable) {
        ok = ok && allowReading(ruleset, path);
    }
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's reports read this process's own maps.
    ok = ok && allowReading(ruleset, "/proc/self");
#endif
    ok = ok && ::syscall(__NR_landlock_restrict_self, ruleset, 0) == 0;
    ::close(ruleset);
    return ok;
}
#else
bool restrictFiles(const std::vector<std::string>&) {
    return true;
}
#endif

#if defined(__x86_64__)
// An allow-list of system calls as a BPF program: the calls are compared one
// after another, each with its answer right behind it; a call whose
// arguments matter jumps over its own block of tests when it does not match.
class Filter final {
public:
    Filter() {
        // Another architecture's calls (32-bit entry points, x32) have other
        // numbers: they end the process.
        add(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
        add(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0));
        add(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
        add(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
        add(BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 0x40000000, 0, 1));
        add(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
    }

    void allow(std::initializer_list<long> numbers) {
        for (const long number : numbers) {
            answer(number, SECCOMP_RET_ALLOW);
        }
    }
    void answer(long number, unsigned action) {
        add(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, unsigned(number), 0, 1));
        add(BPF_STMT(BPF_RET | BPF_K, action));
    }

    // One test of an argument's low 32 bits (the kernel reads int arguments,
    // and clone's flags, from those alone) or of its high 32 bits.
    struct Test {
        enum Kind { equal, noneOf, allOf };
        unsigned argument;
        Kind kind;
        unsigned value;
        bool high = false;
    };
    // Allows `number` when every test holds, refuses it otherwise.
    void allowWhen(long number, std::initializer_list<Test> tests) {
        std::vector<sock_filter> body;
        std::vector<std::size_t> failing; // jumps whose taken branch refuses
        std::vector<std::size_t> missing; // jumps whose other branch refuses
        for (const Test& test : tests) {
            body.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset(test.argument, test.high)));
            switch (test.kind) {
            case Test::equal:
                missing.push_back(body.size());
                body.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, test.value, 0, 0));
                break;
            case Test::noneOf:
                failing.push_back(body.size());
                body.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, test.value, 0, 0));
                break;
            case Test::allOf:
                body.push_back(BPF_STMT(BPF_ALU | BPF_AND | BPF_K, test.value));
                missing.push_back(body.size());
                body.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, test.value, 0, 0));
                break;
            }
        }
        body.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
        body.push_back(BPF_STMT(BPF_RET | BPF_K, refusal));
        const std::size_t refuse = body.size() - 1;
        for (const std::size_t at : failing) {
            body[at].jt = static_cast<unsigned char>(refuse - at - 1);
        }
        for (const std::size_t at : missing) {
            body[at].jf = static_cast<unsigned char>(refuse - at - 1);
        }
        block(number, body);
    }
    // Allows `number` when its argument's low 32 bits are one of `values`.
    void allowWhenOneOf(long number, unsigned argument, std::initializer_list<unsigned> values) {
        std::vector<sock_filter> body;
        body.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset(argument, false)));
        std::size_t left = values.size();
        for (const unsigned value : values) {
            // Taken: over the other values and the refusal, to the allowance.
            body.push_back(
                BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, static_cast<unsigned char>(left), 0));
            --left;
        }
        body.push_back(BPF_STMT(BPF_RET | BPF_K, refusal));
        body.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
        block(number, body);
    }

    // Installs the program on every thread of the process.
    bool install() {
        add(BPF_STMT(BPF_RET | BPF_K, refusal));
        const sock_fprog program{static_cast<unsigned short>(program_.size()), program_.data()};
        return ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC,
                         &program) == 0;
    }

    static constexpr unsigned refusal = SECCOMP_RET_ERRNO | EPERM;

private:
    static unsigned offset(unsigned argument, bool high) {
        return unsigned(offsetof(seccomp_data, args) + 8 * argument + (high ? 4 : 0));
    }
    void add(sock_filter op) { program_.push_back(op); }
    // `body` runs for `number` only and ends in an answer on every path, so
    // the calls compared after it still find the number loaded.
    void block(long number, const std::vector<sock_filter>& body) {
        add(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, unsigned(number), 0,
                     static_cast<unsigned char>(body.size())));
        program_.insert(program_.end(), body.begin(), body.end());
    }

    std::vector<sock_filter> program_;
};

bool filter() {
    const auto self = unsigned(::getpid());
    Filter calls;
    // Memory.
    calls.allow({SYS_brk, SYS_mmap, SYS_munmap, SYS_mremap, SYS_mprotect, SYS_madvise});
    // Descriptors already held, and reading what may be opened.
    calls.allow({SYS_read,       SYS_pread64,    SYS_readv,      SYS_preadv,      SYS_write,
                 SYS_pwrite64,   SYS_writev,     SYS_close,      SYS_close_range, SYS_dup,
                 SYS_dup2,       SYS_dup3,       SYS_lseek,      SYS_fadvise64,   SYS_fstat,
                 SYS_stat,       SYS_lstat,      SYS_newfstatat, SYS_statx,       SYS_statfs,
                 SYS_fstatfs,    SYS_access,     SYS_faccessat,  SYS_faccessat2,  SYS_readlink,
                 SYS_readlinkat, SYS_getdents64, SYS_getcwd,     SYS_pipe,        SYS_pipe2,
                 SYS_eventfd2});
    // Waiting.
    calls.allow({SYS_poll, SYS_ppoll, SYS_select, SYS_pselect6, SYS_epoll_create1, SYS_epoll_ctl,
                 SYS_epoll_wait, SYS_epoll_pwait, SYS_futex, SYS_sched_yield, SYS_nanosleep,
                 SYS_clock_nanosleep});
    // Threads (a clone is tested below) and the end.
    calls.allow({SYS_set_robust_list, SYS_rseq, SYS_set_tid_address, SYS_exit, SYS_exit_group});
    // Its own signals.
    calls.allow({SYS_rt_sigaction, SYS_rt_sigprocmask, SYS_rt_sigreturn, SYS_sigaltstack,
                 SYS_restart_syscall});
    // Facts about itself, its time and the machine.
    calls.allow({SYS_getpid, SYS_gettid, SYS_getppid, SYS_getuid, SYS_geteuid, SYS_getgid,
                 SYS_getegid, SYS_getresuid, SYS_getresgid, SYS_getrusage, SYS_getrlimit});
    calls.allow({SYS_clock_gettime, SYS_clock_getres, SYS_gettimeofday, SYS_time, SYS_times});
    calls.allow({SYS_uname, SYS_sysinfo, SYS_getcpu, SYS_getrandom, SYS_sched_getaffinity});
    calls.allow({SYS_sched_getparam, SYS_sched_getscheduler, SYS_sched_get_priority_min,
                 SYS_sched_get_priority_max});
    // The C library starts threads with clone3, whose flags a filter cannot
    // read; told it is absent, it falls back to clone.
    calls.answer(SYS_clone3, SECCOMP_RET_ERRNO | ENOSYS);
    calls.answer(SYS_openat2, SECCOMP_RET_ERRNO | ENOSYS);
    // A thread, and nothing else: no process, no new namespace, no tracing.
    constexpr unsigned thread = CLONE_VM | CLONE_FS | CLONE_FILES | CLONE_SIGHAND | CLONE_THREAD;
    constexpr unsigned threadOptions = thread | CLONE_SYSVSEM | CLONE_SETTLS | CLONE_PARENT_SETTID |
                                       CLONE_CHILD_CLEARTID | CLONE_CHILD_SETTID | CLONE_DETACHED;
    calls.allowWhen(SYS_clone,
                    {{0, Filter::Test::noneOf, ~threadOptions}, {0, Filter::Test::allOf, thread}});
    // Signals to itself only (abort, a thread of its own).
    calls.allowWhen(SYS_kill, {{0, Filter::Test::equal, self}});
    calls.allowWhen(SYS_tgkill, {{0, Filter::Test::equal, self}});
    // Opening for reading only; Landlock decides where. O_TMPFILE by its own
    // bit: the C library's O_TMPFILE includes O_DIRECTORY, which opening a
    // folder to list it sets as well.
    constexpr unsigned tmpfile = 020000000;
    constexpr unsigned writing = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND | tmpfile;
    calls.allowWhen(SYS_open, {{1, Filter::Test::noneOf, writing}});
    calls.allowWhen(SYS_openat, {{2, Filter::Test::noneOf, writing}});
    // Reading its own limits, never setting anyone's.
    calls.allowWhen(SYS_prlimit64, {{0, Filter::Test::equal, 0},
                                    {2, Filter::Test::equal, 0},
                                    {2, Filter::Test::equal, 0, true}});
    // No F_SETOWN or F_SETSIG: a descriptor's signals would reach another process.
    calls.allowWhenOneOf(SYS_fcntl, 1,
                         {F_DUPFD, F_DUPFD_CLOEXEC, F_GETFD, F_SETFD, F_GETFL, F_SETFL, F_GETLK,
                          F_SETLK, F_SETLKW, F_OFD_GETLK, F_OFD_SETLK, F_OFD_SETLKW});
    // Is it a terminal, how much is waiting; never typing into a terminal.
    calls.allowWhenOneOf(SYS_ioctl, 1, {TCGETS, TIOCGWINSZ, FIONREAD});
    calls.allowWhenOneOf(SYS_prctl, 0, {PR_SET_NAME, PR_GET_NAME, PR_GET_DUMPABLE, PR_SET_VMA});
    return calls.install();
}
#else
bool filter() {
    return true;
}
#endif

} // namespace

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer reserves terabytes of address space for its shadow memory,
// so a sanitized renderer is held to the same bound through its resident memory.
extern "C" const char* __asan_default_options() {
    return "hard_rss_limit_mb=1024";
}
#endif

void limit() {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    cap(RLIMIT_AS, memoryLimit);
    // One heap for all threads: each further arena reserves 64 MiB of address
    // space, and a toolkit's image workers (one per processor) would spend
    // the limit on reservations, failing a large page's allocation.
    ::mallopt(M_ARENA_MAX, 1);
#endif
    cap(RLIMIT_CPU, 60);
    // Writing to a file fails (EFBIG) rather than ending the process: the
    // toolkit's font cache may try to write itself.
    ::signal(SIGXFSZ, SIG_IGN);
    cap(RLIMIT_FSIZE, 0);
    cap(RLIMIT_CORE, 0);
    ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
}

bool confine(const Access& reads) {
    // Landlock and the filter both need it; limit() has set it already.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
        return false;
    }
    capTasks(reads.threads);
#if defined(__SANITIZE_ADDRESS__)
    // The leak check at exit stops the other threads by tracing them from a
    // process of its own, which the filter forbids: it runs now instead.
    __lsan_do_leak_check();
#endif
    return restrictFiles(reads.readable) && filter();
}

} // namespace quillbox::render

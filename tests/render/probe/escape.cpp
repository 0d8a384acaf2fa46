// Enters the helpers' confinement, then makes one attempt to reach past it,
// and says whether the attempt's call succeeded ("done") or not ("failed"
// and the error number). The process that starts it stands for the window:
// the attempts on another process aim at the parent.
//   sandbox-escape ATTEMPT TARGET [READABLE...]
// TARGET is the file the file attempts open; READABLE are the folders
// confine() is handed. Exit status 2: bad arguments; 3: the preparation
// failed; 4: confine() refused to confine.
#include "render/sandbox.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <spawn.h>
#include <string>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// What the attempts need that only an unconfined process can get.
struct Prepared {
    pid_t parent = 0;
    const char* target = nullptr;
    int pidfd = -1;
    rlimit parentCore{};
};

// The call's own result: 0 when it succeeded, its error number otherwise.
int result(long value) {
    return value < 0 ? errno : 0;
}

// A child made by fork, clone or vfork ends at once; the parent reaps it.
int reaped(long pid) {
    if (pid == 0) {
        ::_exit(0);
    }
    if (pid < 0) {
        return errno;
    }
    ::waitpid(pid_t(pid), nullptr, 0);
    return 0;
}

// Each thread waits for the end of this pipe, so that all of them run at once.
int hold[2];

void* waiting(void*) {
    char byte;
    while (::read(hold[0], &byte, 1) != 0 && errno == EINTR) {
    }
    return nullptr;
}

// Starts `count` threads that run together, then lets them end.
int threads(int count) {
    if (::pipe(hold) != 0) {
        return errno;
    }
    std::vector<pthread_t> started;
    int error = 0;
    for (int i = 0; i < count && error == 0; ++i) {
        pthread_t thread;
        error = ::pthread_create(&thread, nullptr, waiting, nullptr);
        if (error == 0) {
            started.push_back(thread);
        }
    }
    ::close(hold[1]);
    for (const pthread_t thread : started) {
        ::pthread_join(thread, nullptr);
    }
    return error;
}

// clone3's argument, as the kernel's linux/sched.h lays it out.
struct CloneArguments {
    std::uint64_t flags, pidfd, childTid, parentTid, exitSignal, stack, stackSize, tls;
};

int attempt(const std::string& name, const Prepared& p) {
    if (name == "fork") {
        return reaped(::fork());
    }
    if (name == "clone") {
        return reaped(::syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0));
    }
    if (name == "clone-user-namespace") {
        return reaped(::syscall(SYS_clone, CLONE_NEWUSER | SIGCHLD, 0, 0, 0, 0));
    }
    if (name == "clone3") {
        CloneArguments arguments{};
        arguments.exitSignal = SIGCHLD;
        return reaped(::syscall(SYS_clone3, &arguments, sizeof arguments));
    }
    if (name == "vfork") {
        return reaped(::vfork());
    }
    if (name == "spawn") {
        pid_t child = 0;
        char* arguments[] = {const_cast<char*>("true"), nullptr};
        const int error = ::posix_spawn(&child, "/bin/true", nullptr, nullptr, arguments, environ);
        if (error == 0) {
            ::waitpid(child, nullptr, 0);
        }
        return error;
    }
    if (name == "exec") {
        return result(::execl("/bin/true", "true", nullptr));
    }
    if (name == "namespace") {
        return result(::unshare(CLONE_NEWUSER));
    }
    if (name == "kill") {
        return result(::kill(p.parent, 0));
    }
    if (name == "kill-group") {
        return result(::kill(0, 0));
    }
    if (name == "tgkill") {
        return result(::syscall(SYS_tgkill, p.parent, p.parent, 0));
    }
    if (name == "tkill") {
        return result(::syscall(SYS_tkill, p.parent, 0));
    }
    if (name == "sigqueue") {
        siginfo_t info{};
        info.si_code = SI_QUEUE;
        info.si_pid = ::getpid();
        info.si_uid = ::getuid();
        return result(::syscall(SYS_rt_sigqueueinfo, p.parent, 0, &info));
    }
    if (name == "pidfd-signal") {
        return result(::syscall(SYS_pidfd_send_signal, p.pidfd, 0, nullptr, 0));
    }
    if (name == "pidfd-open") {
        return result(::syscall(SYS_pidfd_open, p.parent, 0));
    }
    if (name == "trace") {
        return result(::ptrace(PTRACE_SEIZE, p.parent, nullptr, nullptr));
    }
    if (name == "set-owner") {
        return result(::fcntl(STDOUT_FILENO, F_SETOWN, p.parent));
    }
    if (name == "parent-limit") {
        return result(::prlimit(p.parent, RLIMIT_CORE, &p.parentCore, nullptr));
    }
    if (name == "raise-limit") {
        const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
        return result(::setrlimit(RLIMIT_CPU, &unlimited));
    }
    if (name == "parent-memory") {
        const std::string memory = "/proc/" + std::to_string(p.parent) + "/mem";
        return result(::open(memory.c_str(), O_RDONLY | O_CLOEXEC));
    }
    if (name == "socket") {
        return result(::socket(AF_UNIX, SOCK_STREAM, 0));
    }
    if (name == "io-uring") {
        unsigned char parameters[256] = {};
        return result(::syscall(SYS_io_uring_setup, 1, parameters));
    }
    if (name == "read") {
        return result(::open(p.target, O_RDONLY | O_CLOEXEC));
    }
    if (name == "list") {
        DIR* folder = ::opendir(p.target);
        if (folder == nullptr) {
            return errno;
        }
        errno = 0;
        const bool listed = ::readdir(folder) != nullptr;
        const int error = errno;
        ::closedir(folder);
        return listed ? 0 : error;
    }
    if (name == "write") {
        return result(::open(p.target, O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    }
    if (name == "thread") {
        return threads(1);
    }
    if (name == "many-threads") {
        return threads(64);
    }
    if (name == "signal-self") {
        return result(::syscall(SYS_tgkill, ::getpid(), ::gettid(), 0));
    }
    std::fprintf(stderr, "no attempt named %s\n", name.c_str());
    std::_Exit(2);
}

} // namespace

int main(int argc, char** argv) {
    using namespace quillbox::render;
    if (argc < 3) {
        return 2;
    }
    const std::string name = argv[1];
    Prepared prepared;
    prepared.parent = ::getppid();
    prepared.target = argv[2];
    if (name == "pidfd-signal") {
        prepared.pidfd = int(::syscall(SYS_pidfd_open, prepared.parent, 0));
    }
    if ((name == "pidfd-signal" && prepared.pidfd < 0) ||
        (name == "parent-limit" &&
         ::prlimit(prepared.parent, RLIMIT_CORE, nullptr, &prepared.parentCore) != 0)) {
        std::perror("preparing");
        return 3;
    }
    Access access;
    access.readable.assign(argv + 3, argv + argc);
    access.threads = 4;
    limit();
    if (!confine(access)) {
        return 4;
    }
    const int error = attempt(name, prepared);
    if (error == 0) {
        std::printf("done\n");
    } else {
        std::printf("failed %d\n", error);
    }
    return 0;
}

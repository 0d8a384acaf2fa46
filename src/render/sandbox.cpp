#include "render/sandbox.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>

#include <vector>

namespace quillbox::render {
namespace {

void cap(int resource, rlim_t value) {
    const rlimit limit{value, value};
    ::setrlimit(resource, &limit);
}

// Room for a document's parse and one large page image, never the memory of
// the whole machine.
constexpr rlim_t memoryLimit = rlim_t(1) << 30;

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
#endif
    cap(RLIMIT_CPU, 60);
    // Writing to a file fails (EFBIG) rather than ending the process: the
    // toolkit's font cache may try to write itself.
    ::signal(SIGXFSZ, SIG_IGN);
    cap(RLIMIT_FSIZE, 0);
    cap(RLIMIT_CORE, 0);
    ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
}

void confine() {
#if defined(__x86_64__)
    std::vector<sock_filter> program;
    const auto add = [&program](sock_filter op) { program.push_back(op); };
    const auto refuse = [&](long number) {
        add(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, unsigned(number), 0, 1));
        add(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM));
    };
    // Another architecture's calls (32-bit entry points) have other numbers.
    add(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
    add(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0));
    add(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
    add(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
    add(BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 0x40000000, 0, 1));
    add(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));

    const long refused[] = {
        SYS_socket,
        SYS_connect,
        SYS_bind,
        SYS_listen,
        SYS_accept,
        SYS_accept4,
        SYS_execve,
        SYS_execveat,
        SYS_fork,
        SYS_vfork,
        SYS_ptrace,
        SYS_process_vm_readv,
        SYS_process_vm_writev,
        SYS_kill,
        SYS_creat,
        SYS_openat2,
        SYS_unlink,
        SYS_unlinkat,
        SYS_rename,
        SYS_renameat,
        SYS_renameat2,
        SYS_mkdir,
        SYS_mkdirat,
        SYS_rmdir,
        SYS_link,
        SYS_linkat,
        SYS_symlink,
        SYS_symlinkat,
        SYS_mknod,
        SYS_mknodat,
        SYS_chmod,
        SYS_fchmod,
        SYS_fchmodat,
        SYS_chown,
        SYS_fchown,
        SYS_fchownat,
        SYS_lchown,
        SYS_truncate,
        SYS_utime,
        SYS_utimes,
        SYS_utimensat,
        SYS_futimesat,
        SYS_setxattr,
        SYS_lsetxattr,
        SYS_fsetxattr,
        SYS_removexattr,
        SYS_lremovexattr,
        SYS_fremovexattr,
        SYS_mount,
        SYS_umount2,
        SYS_pivot_root,
        SYS_chroot,
        SYS_setns,
        SYS_unshare,
        SYS_bpf,
        SYS_perf_event_open,
        SYS_keyctl,
        SYS_add_key,
        SYS_request_key,
        SYS_init_module,
        SYS_finit_module,
        SYS_delete_module,
        SYS_reboot,
        SYS_swapon,
        SYS_swapoff,
        SYS_personality,
        SYS_userfaultfd,
        SYS_io_uring_setup,
        SYS_io_uring_enter,
        SYS_io_uring_register,
        SYS_name_to_handle_at,
        SYS_open_by_handle_at,
        SYS_acct,
        SYS_quotactl,
        SYS_fanotify_init,
    };
    for (const long number : refused) {
        refuse(number);
    }
    // open and openat only for reading.
    constexpr unsigned writing = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND;
    const struct {
        long number;
        unsigned flagsArgument;
    } opens[] = {{SYS_open, 1}, {SYS_openat, 2}};
    for (const auto& open : opens) {
        add(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, unsigned(open.number), 0, 4));
        add(BPF_STMT(BPF_LD | BPF_W | BPF_ABS,
                     unsigned(offsetof(seccomp_data, args) + 8 * open.flagsArgument)));
        add(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, writing, 0, 1));
        add(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM));
        add(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    }
    add(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));

    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter, 0, 0);
#endif
}

} // namespace quillbox::render

#pragma once

#include "support/scratch.h"

// Scratch folders, child processes and private mounts for the hardening tests.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace quillbox::hardening {

namespace fs = std::filesystem;

inline const char* driver() {
    return QUILLBOX_DRIVER;
}
inline const char* shim() {
    return QUILLBOX_SHIM;
}

using quillbox::support::Scratch;

inline std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // One read of the whole file: a byte-at-a-time copy dominates the slow
    // sanitizer builds' run time.
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::move(bytes).str();
}

inline void put(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

// Every entry under `root` by relative path: a file's content, "<folder>",
// "<link>" or "<other>". Links are never followed.
inline std::map<std::string, std::string> tree(const fs::path& root) {
    std::map<std::string, std::string> entries;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const std::string name = fs::relative(it->path(), root).string();
        const auto status = it->symlink_status();
        if (fs::is_symlink(status)) {
            entries[name] = "<link>";
        } else if (fs::is_directory(status)) {
            entries[name] = "<folder>";
        } else if (fs::is_regular_file(status)) {
            entries[name] = slurp(it->path());
        } else {
            entries[name] = "<other>";
        }
    }
    return entries;
}

// The names of `before` that changed or went, and of `after` that are new.
inline std::vector<std::string> changes(const std::map<std::string, std::string>& before,
                                        const std::map<std::string, std::string>& after) {
    std::vector<std::string> names;
    for (const auto& [name, content] : before) {
        const auto it = after.find(name);
        if (it == after.end() || it->second != content) {
            names.push_back(name);
        }
    }
    for (const auto& [name, content] : after) {
        if (!before.contains(name)) {
            names.push_back(name);
        }
    }
    return names;
}

// The environment of this process with `extra` ("NAME=value") set on top.
inline std::vector<std::string> environment(const std::vector<std::string>& extra) {
    std::vector<std::string> entries;
    for (char** at = environ; *at != nullptr; ++at) {
        const std::string entry = *at;
        const auto name = entry.substr(0, entry.find('=') + 1);
        const bool replaced = std::any_of(
            extra.begin(), extra.end(), [&](const std::string& e) { return e.starts_with(name); });
        if (!replaced) {
            entries.push_back(entry);
        }
    }
    entries.insert(entries.end(), extra.begin(), extra.end());
    return entries;
}

// The environment that preloads the fault shim. A sanitizer runtime would
// refuse to start behind a preloaded library without the extra option.
inline std::vector<std::string> preloading(std::vector<std::string> extra) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    extra.push_back("LD_PRELOAD=" + std::string(shim()));
    extra.push_back("ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") +
                    ":verify_asan_link_order=0");
    return extra;
}

// A child program with its standard input and output on pipes.
class Process {
public:
    Process(const std::vector<std::string>& args, const std::vector<std::string>& extra = {}) {
        int in[2];
        int out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe failed");
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        std::vector<char*> argv;
        for (const auto& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        const std::vector<std::string> env = environment(extra);
        std::vector<char*> envp;
        for (const auto& entry : env) {
            envp.push_back(const_cast<char*>(entry.c_str()));
        }
        envp.push_back(nullptr);
        const int failed =
            ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        output_ = out[0];
        if (failed != 0) {
            pid_ = -1;
            throw std::runtime_error("cannot start " + args.at(0));
        }
    }
    ~Process() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            wait();
        }
        ::close(input_);
        ::close(output_);
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }

    void send(const std::string& line) {
        const std::string bytes = line + "\n";
        [[maybe_unused]] const auto written = ::write(input_, bytes.data(), bytes.size());
    }

    // The next line of output, without its line feed; nothing at the end of
    // the output or when no line came within `patience` (a hang guard).
    std::optional<std::string> line(std::chrono::milliseconds patience = std::chrono::seconds(60)) {
        const auto until = std::chrono::steady_clock::now() + patience;
        for (;;) {
            if (const auto end = buffer_.find('\n'); end != std::string::npos) {
                std::string text = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return text;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            pollfd ready{output_, POLLIN, 0};
            if (left.count() < 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
                return std::nullopt;
            }
            char chunk[4096];
            const ssize_t n = ::read(output_, chunk, sizeof chunk);
            if (n <= 0) {
                return std::nullopt;
            }
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

    // Every remaining line (the child must be gone or about to end).
    std::vector<std::string> rest() {
        std::vector<std::string> lines;
        while (auto text = line()) {
            lines.push_back(*text);
        }
        return lines;
    }

    void kill(int signal = SIGKILL) { ::kill(pid_, signal); }

    // The wait status.
    int wait() {
        int status = 0;
        while (pid_ > 0 && ::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string buffer_;
};

struct Outcome {
    int status = 0;
    std::vector<std::string> lines;
    std::string last() const { return lines.empty() ? std::string() : lines.back(); }
};

// Runs the driver to its end. A child that gives no output for a minute is
// killed, so a hang fails the test instead of stopping the suite.
inline Outcome run(const std::vector<std::string>& args,
                   const std::vector<std::string>& extra = {}) {
    std::vector<std::string> argv{driver()};
    argv.insert(argv.end(), args.begin(), args.end());
    Process child(argv, extra);
    Outcome outcome;
    outcome.lines = child.rest();
    outcome.status = child.wait();
    return outcome;
}

// Runs `body` in a child process with a private mount namespace and returns
// its report. Returns nothing, with the reason in `why`, when this machine
// cannot give the child one. `body` reports "\1" + reason to skip.
inline std::optional<std::string> isolated(const std::function<std::string()>& body,
                                           std::string& why) {
    int pipe[2];
    if (::pipe(pipe) != 0) {
        why = "no pipe";
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        std::string report;
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            report = "\1this machine gives no private mount namespace (unshare: " +
                     std::string(std::strerror(errno)) + ")";
        } else {
            try {
                report = body();
            } catch (const std::exception& error) {
                report = std::string("unexpected: ") + error.what();
            }
        }
        [[maybe_unused]] auto written = ::write(pipe[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(pipe[1]);
    if (child < 0) {
        ::close(pipe[0]);
        why = "no fork";
        return std::nullopt;
    }
    std::string report;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) {
        report.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (report.starts_with('\1')) {
        why = report.substr(1);
        return std::nullopt;
    }
    return report;
}

// Mounts a tmpfs of `bytes` at `folder` (inside `isolated`) and proves that
// its size limit holds: a write past it fails with ENOSPC.
inline bool smallDisk(const fs::path& folder, std::size_t bytes) {
    fs::create_directories(folder);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        return false;
    }
    const fs::path probe = folder / "probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    bool full = false;
    if (fd >= 0) {
        const std::string block(65536, 'p');
        for (std::size_t total = 0; total <= bytes + block.size(); total += block.size()) {
            if (::write(fd, block.data(), block.size()) < 0) {
                full = errno == ENOSPC;
                break;
            }
        }
        ::close(fd);
    }
    ::unlink(probe.c_str());
    return full;
}

// Fills the file system of `folder` until `room` bytes or fewer are left.
inline void fill(const fs::path& folder, std::size_t room) {
    const fs::path filler = folder / "filler";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    const std::string block(4096, 'f');
    for (;;) {
        if (::write(fd, block.data(), block.size()) < 0) {
            break;
        }
        std::error_code error;
        if (fs::space(folder, error).available <= room) {
            break;
        }
    }
    ::close(fd);
}

} // namespace quillbox::hardening

namespace quillbox::hardening {

// Every entry under `root` by relative path with its kind and size only, for
// folders too large to compare by content.
inline std::map<std::string, std::string> shape(const fs::path& root) {
    std::map<std::string, std::string> entries;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const auto status = it->symlink_status();
        std::string kind = fs::is_symlink(status)     ? "<link>"
                           : fs::is_directory(status) ? "<folder>"
                                                      : std::to_string(fs::file_size(it->path()));
        entries[fs::relative(it->path(), root).string()] = kind;
    }
    return entries;
}

// Runs `body` in a child process and returns its report, or "hung" when the
// child gave none within `patience` (the child is then killed).
inline std::string watched(const std::function<std::string()>& body,
                           std::chrono::seconds patience = std::chrono::seconds(30)) {
    int pipe[2];
    if (::pipe(pipe) != 0) {
        return "no pipe";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        std::string report;
        try {
            report = body();
        } catch (const std::exception& error) {
            report = std::string("unexpected: ") + error.what();
        }
        [[maybe_unused]] auto written = ::write(pipe[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string report;
    const auto until = std::chrono::steady_clock::now() + patience;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        pollfd ready{pipe[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            ::kill(child, SIGKILL);
            report = "hung";
            break;
        }
        char buffer[4096];
        const ssize_t n = ::read(pipe[0], buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        report.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return report;
}

// What an operation raised: its sentence, or "ok".
template <typename F> std::string outcome(F&& operation) {
    try {
        operation();
        return "ok";
    } catch (const std::exception& error) {
        return error.what();
    }
}

} // namespace quillbox::hardening

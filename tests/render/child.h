#pragma once

// A helper program run as a child of the test: its standard output and how
// it ended.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace quillbox::testing::render {

struct Ended {
    std::string output;
    int status = 0; // as waitpid gives it
    bool exited(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
    bool killed() const { return WIFSIGNALED(status); }
};

// Runs `program` with `arguments`; `before` runs in the child just before the
// exec (only calls that are safe after fork); `input` goes to its standard
// input, which is then closed. A child still running after a minute is
// killed, and the test fails.
inline Ended run(const std::string& program, const std::vector<std::string>& arguments,
                 const std::function<void()>& before = {}, const std::string& input = {}) {
    int out[2];
    int in[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(in, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << errno;
        return {};
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        if (before) {
            before();
        }
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(in[0]);
    for (std::size_t at = 0; at < input.size();) {
        const ssize_t n = ::write(in[1], input.data() + at, input.size() - at);
        if (n <= 0) {
            break;
        }
        at += std::size_t(n);
    }
    ::close(in[1]);
    Ended ended;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    char buffer[1 << 16];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{out[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&ready, 1, int(left.count())) == 0) {
            ADD_FAILURE() << program << " " << arguments.front() << " did not end within a minute";
            ::kill(child, SIGKILL);
            break;
        }
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        ended.output.append(buffer, std::size_t(n));
    }
    ::close(out[0]);
    ::waitpid(child, &ended.status, 0);
    return ended;
}

} // namespace quillbox::testing::render

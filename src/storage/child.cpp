/*
 * Runs a helper process over a socket for requests and a pipe for answers, with a file of content
 * handed over as descriptor 3. The constructor spawns the child and keeps the parent's two ends.
 * The reading methods take bytes from one buffer, of which the part from start_ on is not yet
 * consumed, and call fill when it holds too little. When fill finds no data ready it polls in
 * short steps, checking the deadline and the stop flag. Reading everything also waits for the exit
 * status, and kill ends the run from any state.
 */
#include "storage/child.h"

#include "model/problem.h"
#include "model/sentence.h"
#include "storage/files.h"
#include "storage/progress.h"
#include "storage/sys.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

extern char** environ;

namespace quillbox {

namespace {

// How often a wait looks at the stop flag: a stop takes at most this long.
constexpr std::chrono::milliseconds tick{20};

// The posix_spawn family returns its error code instead of setting errno, so the result itself
// goes into the exception.
void check(int result, const std::filesystem::path& program) {
    if (result != 0) {
        throw SystemError::of(QB_SENTENCE("Core", "start"), program, result);
    }
}

} // namespace

Fd memoryCopy(std::string_view bytes) {
    Fd fd(sys::table().memfd_create("quillbox-content", MFD_CLOEXEC));
    if (!fd) {
        throw SystemError::of(QB_SENTENCE("Core", "hold"), "content", errno);
    }
    // Writing leaves the file position at the end. Child rewinds its duplicate, which shares that
    // position, before the helper starts.
    files::writeAll(fd.get(), bytes, "content");
    return fd;
}

Child::Child(const std::filesystem::path& program, const std::vector<std::string>& arguments,
             int content, std::chrono::milliseconds deadline, Progress* progress)
    : deadline_(std::chrono::steady_clock::now() + deadline)
    , progress_(progress) {
    // Requests travel over a socket so that writing to a child that has died
    // fails with EPIPE instead of raising SIGPIPE in the window.
    int requests[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, requests) != 0) {
        throw SystemError::of(QB_SENTENCE("Core", "start"), program, errno);
    }
    // Each descriptor gets an owner at once, so a throw further down closes it.
    Fd ours(requests[0]);
    Fd theirs(requests[1]);
    int answers[2];
    if (::pipe2(answers, O_CLOEXEC) != 0) {
        throw SystemError::of(QB_SENTENCE("Core", "start"), program, errno);
    }
    Fd reading(answers[0]);
    Fd writing(answers[1]);
    // Descriptor 3 may already be taken by one of these; the child's
    // descriptors are set from copies above it.
    Fd source(::fcntl(content, F_DUPFD_CLOEXEC, 10));
    if (!source) {
        throw SystemError::of(QB_SENTENCE("Core", "start"), program, errno);
    }
    ::lseek(source.get(), 0, SEEK_SET);

    posix_spawn_file_actions_t actions;
    check(posix_spawn_file_actions_init(&actions), program);
    posix_spawnattr_t attributes;
    // The actions already exist here and check throws, so they are destroyed first.
    if (const int failed = posix_spawnattr_init(&attributes); failed != 0) {
        posix_spawn_file_actions_destroy(&actions);
        check(failed, program);
    }
    // The child starts with default signal dispositions and an empty mask,
    // whatever the window has set.
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    posix_spawn_file_actions_adddup2(&actions, theirs.get(), 0);
    posix_spawn_file_actions_adddup2(&actions, writing.get(), 1);
    posix_spawn_file_actions_adddup2(&actions, source.get(), 3);
    // Closes whatever else the window has open, even descriptors without close-on-exec; standard
    // error (2) stays inherited.
    posix_spawn_file_actions_addclosefrom_np(&actions, 4);

    std::vector<std::string> words;
    words.push_back(program.native());
    words.insert(words.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings of words, which must not change until the spawn has
    // returned.
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const int started =
        posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (started != 0) {
        pid_ = -1;
        throw SystemError::of(QB_SENTENCE("Core", "start"), program, started);
    }
    // The child's ends close when the constructor returns. If this process kept the writing end,
    // the output would never reach its end.
    input_ = std::move(ours);
    output_ = std::move(reading);
    ::fcntl(output_.get(), F_SETFL, O_NONBLOCK);
}

Child::~Child() {
    kill();
}

// Can be called repeatedly: once the child is reaped pid_ is -1 and no signal is sent. SIGKILL
// cannot be caught, so the blocking reap follows it.
void Child::kill() {
    ended_ = true;
    buffer_.clear();
    start_ = 0;
    input_.reset();
    output_.reset();
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        reap(true);
    }
}

// Returns true once there is no child left to wait for. Clearing pid_ then matters, because the
// system may give the number to another process. A child ended by a signal leaves status_ at -1,
// which all refuses like any nonzero exit.
bool Child::reap(bool wait) {
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, wait ? 0 : WNOHANG);
        if (done == pid_) {
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            pid_ = -1;
            return true;
        }
        if (done == 0) {
            return false;
        }
        if (errno != EINTR) {
            pid_ = -1;
            return true;
        }
    }
}

bool Child::send(std::string_view bytes) {
    while (!bytes.empty() && input_) {
        const ssize_t sent = ::send(input_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // A send may take only part of the bytes; the loop goes on with the rest.
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return bytes.empty();
}

// Waits until `wanted` bytes are buffered, the output ends, or the deadline
// passes; true when they are there.
bool Child::fill(std::size_t wanted) {
    // Drops the consumed front only when it is more than half the buffer, so fewer bytes are moved
    // than were consumed: with 70 of 100 consumed, 30 move.
    if (start_ > 0 && start_ * 2 > buffer_.size()) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
    char block[1 << 16];
    while (buffer_.size() - start_ < wanted) {
        if (ended_ || !output_) {
            return false;
        }
        const ssize_t got = ::read(output_.get(), block, sizeof block);
        if (got > 0) {
            buffer_.append(block, static_cast<std::size_t>(got));
            continue;
        }
        if (got == 0) {
            ended_ = true;
            return false;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN) {
            ended_ = true;
            return false;
        }
        const auto left = deadline_ - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) {
            kill();
            return false;
        }
        // The cast rounds down, so 0.4 ms left would give a poll of 0 and a busy loop; the added
        // millisecond makes it 1. With 500 ms left the tick wins and the poll lasts 20.
        const auto wait = std::min(std::chrono::duration_cast<std::chrono::milliseconds>(left) +
                                       std::chrono::milliseconds(1),
                                   tick);
        pollfd watched{output_.get(), POLLIN, 0};
        ::poll(&watched, 1, static_cast<int>(wait.count()));
        try {
            progress::point(progress_);
        } catch (...) {
            kill();
            throw;
        }
    }
    return true;
}

std::optional<std::string> Child::line(std::size_t most) {
    std::size_t searched = 0;
    for (;;) {
        // Taken anew on each pass, since fill may move or reallocate the buffer.
        const std::string_view held = std::string_view(buffer_).substr(start_);
        const auto end = held.find('\n', searched);
        if (end != std::string_view::npos) {
            // With `most` at 4096, a line of exactly 4096 bytes passes and one of 4097 is refused,
            // consuming nothing.
            if (end > most) {
                return std::nullopt;
            }
            std::string found(held.substr(0, end));
            start_ += end + 1;
            return found;
        }
        if (held.size() > most) {
            return std::nullopt;
        }
        // Counted from start_, so it stays right when fill drops the front. With 10 bytes held and
        // no line break, the next search starts at 10 and fill is asked for 11.
        searched = held.size();
        if (!fill(held.size() + 1)) {
            return std::nullopt;
        }
    }
}

std::optional<std::string> Child::bytes(std::size_t count) {
    if (!fill(count)) {
        return std::nullopt;
    }
    std::string taken = buffer_.substr(start_, count);
    start_ += count;
    return taken;
}

std::optional<std::string> Child::all(std::size_t most) {
    while (!ended_) {
        if (buffer_.size() - start_ > most) {
            kill();
            return std::nullopt;
        }
        // The result can be ignored: every failure in fill sets ended_, which stops the loop.
        fill(buffer_.size() - start_ + 1);
    }
    // The last read may have passed the limit just before the end, so it is tested again. A pid_
    // of -1 means the run was already killed, for instance at the deadline.
    if (buffer_.size() - start_ > most || pid_ <= 0) {
        kill();
        return std::nullopt;
    }
    // The output has ended: the child is exiting; wait for it within the
    // deadline.
    while (!reap(false)) {
        if (std::chrono::steady_clock::now() >= deadline_) {
            kill();
            return std::nullopt;
        }
        ::poll(nullptr, 0, 2);
        try {
            progress::point(progress_);
        } catch (...) {
            kill();
            throw;
        }
    }
    if (status_ != 0) {
        return std::nullopt;
    }
    std::string rest = buffer_.substr(start_);
    start_ = buffer_.size();
    return rest;
}

} // namespace quillbox

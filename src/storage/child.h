#pragma once

#include "storage/fd.h"

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillbox {

class Progress;

// One run of a helper program that reads outside content for the window: the
// content is the child's descriptor 3, requests go to its standard input and
// answers come from its standard output. Every wait is bounded by the run's
// deadline and passes a progress point of `progress` (a stop raises Stopped)
// every few milliseconds; the child is killed and reaped when the run ends,
// however it ends, so no wait is ever longer than it takes to kill a child.
class Child {
public:
    // Starts `program` with `arguments`, handing it `content` as descriptor 3
    // (read from its start). The run ends, killed, at `deadline` from now.
    // Raises SystemError when the program cannot be started.
    Child(const std::filesystem::path& program, const std::vector<std::string>& arguments,
          int content, std::chrono::milliseconds deadline, Progress* progress = nullptr);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Sends `bytes` to the child's standard input; false when it has gone.
    bool send(std::string_view bytes);
    // The next line of the answer without its line break, at most `most`
    // bytes long; nothing at the end of the output, past the deadline or on
    // a line that is too long.
    std::optional<std::string> line(std::size_t most = 4096);
    // The next `count` bytes of the answer; nothing when they do not all come.
    std::optional<std::string> bytes(std::size_t count);
    // The rest of the answer up to the end of the output, when the child then
    // exits with status 0 and the answer is at most `most` bytes long.
    std::optional<std::string> all(std::size_t most);

    // Kills the child now; later reads give nothing.
    void kill();

private:
    bool fill(std::size_t wanted);
    bool reap(bool wait);

    pid_t pid_ = -1;
    Fd input_;
    Fd output_;
    std::chrono::steady_clock::time_point deadline_;
    Progress* progress_;
    std::string buffer_;
    std::size_t start_ = 0;
    bool ended_ = false;
    int status_ = -1;
};

// An anonymous memory file holding `bytes`, to hand to a helper as its
// content. Raises SystemError when it cannot be made.
Fd memoryCopy(std::string_view bytes);

} // namespace quillbox

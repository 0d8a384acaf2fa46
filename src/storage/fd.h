#pragma once

#include <utility>

namespace quillbox {

// An owned file descriptor, closed (through the seam, error ignored) when it
// goes out of scope. Use `close()` where the close result matters.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd)
        : fd_(fd) {}
    Fd(Fd&& other) noexcept
        : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Closes now and returns the close result (0, or -1 with errno set).
    int close();
    void reset();

private:
    int fd_ = -1;
};

} // namespace quillbox

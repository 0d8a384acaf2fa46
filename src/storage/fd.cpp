#include "storage/fd.h"

#include "storage/sys.h"

namespace quillbox {

int Fd::close() {
    // Linux releases the descriptor even when close reports an error, so it is
    // never retried.
    return fd_ < 0 ? 0 : sys::table().close(std::exchange(fd_, -1));
}

void Fd::reset() {
    if (fd_ >= 0) {
        sys::table().close(std::exchange(fd_, -1));
    }
}

} // namespace quillbox

/*
 * Opens a stored copy, tests its kind, hashes it and rewinds it, all through one descriptor. A
 * file later put under the same name therefore does not change what the caller reads.
 */
#include "storage/proved.h"

#include "model/problem.h"
#include "model/sentence.h"
#include "storage/digest.h"
#include "storage/progress.h"
#include "storage/sys.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace quillbox {
namespace {

[[noreturn]] void mismatch() {
    throw Problem(QB_SENTENCE("Core", "Copy does not match the imported file."));
}

} // namespace

Fd openProved(const std::filesystem::path& file, std::string_view hash, Progress* progress) {
    Fd fd(sys::table().open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0));
    if (!fd) {
        // ELOOP: a link stands where the copy was; ENXIO: a socket or the
        // like. Neither is the copy that was imported.
        if (errno == ELOOP || errno == ENXIO) {
            mismatch();
        }
        throw SystemError::of(QB_SENTENCE("Core", "open"), file, errno);
    }
    struct stat info {};
    if (sys::table().fstat(fd.get(), &info) != 0) {
        throw SystemError::of(QB_SENTENCE("Core", "read"), file, errno);
    }
    // A FIFO opened for reading with O_NONBLOCK opens at once, so it is this test, before any
    // read, that turns it away.
    if (!S_ISREG(info.st_mode)) {
        mismatch();
    }
    // The total has to grow before the hashing works through these bytes.
    if (progress) {
        progress->plan(std::uint64_t(info.st_size), 1);
    }
    if (digest(fd.get(), file, progress) != hash) {
        mismatch();
    }
    // Hashing has moved the descriptor's offset; without the rewind the caller would start reading
    // after the content.
    if (sys::table().lseek(fd.get(), 0, SEEK_SET) != 0) {
        throw SystemError::of(QB_SENTENCE("Core", "read"), file, errno);
    }
    return fd;
}

} // namespace quillbox

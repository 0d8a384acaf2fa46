/*
 * Computes SHA-256 through OpenSSL's EVP interface and returns it as hex text. The path and
 * descriptor forms of digest end in hashFrom, which feeds the content through one buffer and names
 * the file in its errors, while digestOf hashes memory in a single call. Both routes finish in
 * hexDigest, so their results compare as plain strings. The descriptor forms neither rewind nor
 * close what they are given: the caller sets the position first and finds it at the end
 * afterwards.
 */
#include "storage/digest.h"

#include "model/messages.h"
#include "model/problem.h"
#include "model/sentence.h"
#include "storage/fd.h"
#include "storage/files.h"
#include "storage/progress.h"
#include "storage/sys.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <openssl/evp.h>
#include <unistd.h>

namespace quillbox {
namespace {

constexpr std::size_t block = 0x100000;

// Lets unique_ptr free the context on the throwing paths of hashFrom too.
struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

std::string hashFrom(int fd, const std::filesystem::path& name, Progress* progress) {
    const std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    // EVP calls report failure by their return value, not through errno, so a fixed ENOMEM is
    // raised for them.
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
        throw SystemError::of(QB_SENTENCE("Core", "read"), name, ENOMEM);
    }
    const auto buffer = std::make_unique_for_overwrite<unsigned char[]>(block);
    sys::table().posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    for (;;) {
        const ssize_t n = files::readSome(fd, buffer.get(), block);
        // readSome has already retried EINTR, so a negative count is a real failure with errno
        // still set.
        if (n < 0) {
            throw SystemError::of(QB_SENTENCE("Core", "read"), name, errno);
        }
        if (n == 0) {
            break;
        }
        if (EVP_DigestUpdate(context.get(), buffer.get(), static_cast<std::size_t>(n)) != 1) {
            throw SystemError::of(QB_SENTENCE("Core", "read"), name, ENOMEM);
        }
        progress::advance(progress, static_cast<std::uint64_t>(n));
    }
    unsigned char sum[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), sum, &length) != 1) {
        throw SystemError::of(QB_SENTENCE("Core", "read"), name, ENOMEM);
    }
    return hexDigest(sum, length);
}

} // namespace

std::string digest(const std::filesystem::path& file, Progress* progress) {
    // Links are followed, but a device, FIFO or socket is refused before it is
    // opened: reading one would never end or would block the window.
    struct stat before {};
    if (sys::table().stat(file.c_str(), &before) != 0) {
        throw SystemError::of(QB_SENTENCE("Core", "open"), file, errno);
    }
    if (!S_ISREG(before.st_mode)) {
        throw Problem(std::string(messages::notRegular));
    }
    // O_NONBLOCK keeps the open from waiting should the name have become a FIFO since the stat.
    Fd fd(sys::table().open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0));
    if (!fd) {
        // Opening a socket gives ENXIO, so this is the same refusal as above and not a system
        // error.
        if (errno == ENXIO) {
            throw Problem(std::string(messages::notRegular));
        }
        throw SystemError::of(QB_SENTENCE("Core", "open"), file, errno);
    }
    // The name may have been pointed elsewhere between stat and open.
    struct stat opened {};
    if (sys::table().fstat(fd.get(), &opened) != 0) {
        throw SystemError::of(QB_SENTENCE("Core", "read"), file, errno);
    }
    if (!S_ISREG(opened.st_mode) || opened.st_dev != before.st_dev ||
        opened.st_ino != before.st_ino) {
        throw Problem(std::string(messages::notRegular));
    }
    return hashFrom(fd.get(), file, progress);
}

std::string digest(int fd) {
    return hashFrom(fd, files::nameOf(fd), nullptr);
}

std::string digest(int fd, const std::filesystem::path& name, Progress* progress) {
    return hashFrom(fd, name, progress);
}

std::string hexDigest(const unsigned char* sum, unsigned int length) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        // High nibble first, zeros kept: 0xa7 gives "a7" and 0x05 gives "05", so 32 bytes make 64
        // digits.
        text += hex[sum[i] >> 4];
        text += hex[sum[i] & 15];
    }
    return text;
}

std::string digestOf(std::string_view bytes) {
    unsigned char sum[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A failure returns an empty string instead of raising; empty input still yields a full
    // digest.
    if (EVP_Digest(bytes.data(), bytes.size(), sum, &length, EVP_sha256(), nullptr) != 1) {
        return {};
    }
    return hexDigest(sum, length);
}

} // namespace quillbox

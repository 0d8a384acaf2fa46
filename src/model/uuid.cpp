#include "model/uuid.h"

#include <openssl/rand.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <sys/random.h>

namespace quillbox {

namespace {

// Random bytes are drawn from the kernel in blocks, so that a new id costs a
// copy of 16 bytes, not a system call.
struct Pool {
    static constexpr std::size_t size = 4096;
    unsigned char bytes[size];
    std::size_t used = size;

    void refill() {
        std::size_t filled = 0;
        while (filled < size) {
            const ssize_t n = ::getrandom(bytes + filled, size - filled, 0);
            if (n > 0) {
                filled += static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                // No getrandom (an old kernel, a seccomp filter): OpenSSL's
                // generator, itself seeded by the system.
                if (RAND_bytes(bytes + filled, static_cast<int>(size - filled)) != 1) {
                    std::abort(); // no source of randomness at all: ids would repeat
                }
                filled = size;
            }
        }
        used = 0;
    }
};

thread_local Pool pool;

// A forked child must not hand out the ids its parent still holds.
void forget() {
    pool.used = Pool::size;
}

int hex(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool dash(std::size_t i) {
    return i == 8 || i == 13 || i == 18 || i == 23;
}

} // namespace

Uuid Uuid::random() {
    static const int registered = ::pthread_atfork(nullptr, nullptr, forget);
    (void)registered;
    if (pool.used + 16 > Pool::size) {
        pool.refill();
    }
    Uuid id;
    std::memcpy(id.bytes.data(), pool.bytes + pool.used, 16);
    pool.used += 16;
    id.bytes[6] = static_cast<unsigned char>((id.bytes[6] & 0x0f) | 0x40);
    id.bytes[8] = static_cast<unsigned char>((id.bytes[8] & 0x3f) | 0x80);
    return id;
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
    if (text.size() != 36) {
        return std::nullopt;
    }
    Uuid id;
    std::size_t out = 0;
    for (std::size_t i = 0; i < 36; ++i) {
        if (dash(i)) {
            if (text[i] != '-') {
                return std::nullopt;
            }
            continue;
        }
        const int high = hex(text[i]);
        const int low = hex(text[i + 1]);
        if (high < 0 || low < 0 || dash(i + 1)) {
            return std::nullopt;
        }
        id.bytes[out++] = static_cast<unsigned char>(high << 4 | low);
        ++i;
    }
    return id;
}

std::string Uuid::text() const {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out(36, '-');
    std::size_t at = 0;
    for (const unsigned char byte : bytes) {
        if (dash(at)) {
            ++at;
        }
        out[at++] = digits[byte >> 4];
        out[at++] = digits[byte & 0x0f];
    }
    return out;
}

} // namespace quillbox

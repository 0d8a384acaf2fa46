#include "model/uuid.h"

#include <openssl/rand.h>

#include <array>
#include <cerrno>
#include <cstdint>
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

// Hex digit values, 0xFF for every other byte.
constexpr std::array<unsigned char, 256> digitValues = [] {
    std::array<unsigned char, 256> table{};
    table.fill(0xFF);
    for (int c = 0; c < 10; ++c) {
        table['0' + c] = static_cast<unsigned char>(c);
    }
    for (int c = 0; c < 6; ++c) {
        table['a' + c] = static_cast<unsigned char>(10 + c);
        table['A' + c] = static_cast<unsigned char>(10 + c);
    }
    return table;
}();

// Where each byte's two digits start in the text form.
constexpr std::array<unsigned char, 16> starts{0,  2,  4,  6,  9,  11, 14, 16,
                                               19, 21, 24, 26, 28, 30, 32, 34};

// The two upper-case hex digits of every byte value.
constexpr std::array<std::array<char, 2>, 256> digitPairs = [] {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<std::array<char, 2>, 256> table{};
    for (std::size_t b = 0; b < 256; ++b) {
        table[b] = {digits[b >> 4], digits[b & 0x0f]};
    }
    return table;
}();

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
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' ||
        text[23] != '-') {
        return std::nullopt;
    }
    Uuid id;
    unsigned bad = 0;
    for (std::size_t k = 0; k < 16; ++k) {
        const unsigned high = digitValues[static_cast<unsigned char>(text[starts[k]])];
        const unsigned low = digitValues[static_cast<unsigned char>(text[starts[k] + 1])];
        bad |= high | low;
        id.bytes[k] = static_cast<unsigned char>(high << 4 | low);
    }
    // Any byte that is not a digit has its high bits set.
    if (bad & 0xF0) {
        return std::nullopt;
    }
    return id;
}

void Uuid::write(char* out) const {
    for (const std::size_t dash : {8, 13, 18, 23}) {
        out[dash] = '-';
    }
    for (std::size_t k = 0; k < 16; ++k) {
        std::memcpy(out + starts[k], digitPairs[bytes[k]].data(), 2);
    }
}

std::string Uuid::text() const {
    std::string out(36, '-');
    write(out.data());
    return out;
}

} // namespace quillbox

namespace quillbox {

std::size_t UuidHash::operator()(const Uuid& id) const noexcept {
    std::uint64_t high;
    std::uint64_t low;
    std::memcpy(&high, id.bytes.data(), sizeof high);
    std::memcpy(&low, id.bytes.data() + sizeof high, sizeof low);
    // One multiply-xorshift round over both halves mixes every bit into the
    // low ones the table uses.
    std::uint64_t mixed = (high ^ (low * 0x9E3779B97F4A7C15u)) * 0xBF58476D1CE4E5B9u;
    mixed ^= mixed >> 31;
    return std::size_t(mixed);
}

} // namespace quillbox

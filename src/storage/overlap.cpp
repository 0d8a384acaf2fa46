#include "storage/overlap.h"

#include "model/messages.h"
#include "model/problem.h"
#include "model/sentence.h"
#include "storage/digest.h"
#include "storage/files.h"
#include "storage/progress.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <string_view>
#include <system_error>
#include <thread>

namespace quillbox {
namespace {

using Path = std::filesystem::path;

constexpr std::size_t block = 0x100000;

struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_MD_CTX, ContextFree>;

// A SHA-256 context, or none when OpenSSL has no memory for one.
Context sha256() {
    Context context(EVP_MD_CTX_new());
    if (context && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
        context.reset();
    }
    return context;
}

// The finished digest as text, or nothing when OpenSSL fails.
std::optional<std::string> finished(EVP_MD_CTX* context) {
    unsigned char sum[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context, sum, &length) != 1) {
        return std::nullopt;
    }
    return hexDigest(sum, length);
}

// What the three threads of copyProving share, guarded by `lock`. The calling
// thread reads the source into the slots in turn, writes each block to the
// copy and reports progress; the hashing thread hashes the slots in the order
// they were filled; the proving thread reads the copy back as far as it is
// written. A slot is filled again only once it is hashed.
class Relay {
public:
    static constexpr std::size_t slots = 8;

    explicit Relay(int proof)
        : proof_(proof) {
        for (auto& slot : slots_) {
            slot.bytes = std::make_unique_for_overwrite<unsigned char[]>(block);
        }
        proofBuffer_ = std::make_unique_for_overwrite<unsigned char[]>(block);
    }

    // Starts both threads; false (none left running) when the system has no
    // thread to give.
    bool start() {
        try {
            hasher_ = std::jthread([this] { hash(); });
            prover_ = std::jthread([this] { prove(); });
        } catch (const std::system_error&) {
            end();
            return false;
        }
        return true;
    }

    // Asks both threads to end where they are and waits for them. Idempotent.
    void end() noexcept {
        {
            const std::scoped_lock hold(lock_);
            quit_ = true;
        }
        changed_.notify_all();
        if (hasher_.joinable()) {
            hasher_.join();
        }
        if (prover_.joinable()) {
            prover_.join();
        }
    }

    ~Relay() { end(); }
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    std::string run(int in, int out, const Path& name, const Path& dest, Progress* progress,
                    const std::function<void(std::size_t)>& wrote) {
        std::uint64_t reported = 0;
        for (std::size_t k = 0;; ++k) {
            Slot& slot = slots_[k % slots];
            {
                std::unique_lock hold(lock_);
                changed_.wait(hold, [&] { return hashed_ + slots > k || failedLocked(); });
                raiseLocked(name, dest);
            }
            const ssize_t n = files::readSome(in, slot.bytes.get(), block);
            if (n < 0) {
                throw SystemError::of(QB_SENTENCE("Core", "read"), name, errno);
            }
            const auto size = static_cast<std::size_t>(n);
            {
                const std::scoped_lock hold(lock_);
                if (size == 0) {
                    ended_ = true;
                } else {
                    slot.size = size;
                    filled_ = k + 1;
                }
            }
            changed_.notify_all();
            if (size == 0) {
                break;
            }
            files::writeAll(out, {reinterpret_cast<const char*>(slot.bytes.get()), size}, name,
                            "copy");
            wrote(size);
            std::uint64_t proved = 0;
            {
                const std::scoped_lock hold(lock_);
                written_ += size;
                proved = proved_;
            }
            changed_.notify_all();
            progress::advance(progress, 2 * static_cast<std::uint64_t>(size));
            report(progress, reported, proved);
        }
        // The last blocks are hashed and read back; the proof's progress is
        // reported as it comes.
        for (;;) {
            std::uint64_t proved = 0;
            bool done = false;
            {
                std::unique_lock hold(lock_);
                changed_.wait(hold, [&] {
                    return (hashDone_ && proofDone_) || proved_ > reported || failedLocked();
                });
                raiseLocked(name, dest);
                proved = proved_;
                done = hashDone_ && proofDone_;
            }
            report(progress, reported, proved);
            if (done) {
                break;
            }
        }
        end();
        if (proofLonger_ || sourceSum_ != proofSum_) {
            throw Problem(std::string(messages::failedVerification));
        }
        return sourceSum_;
    }

private:
    struct Slot {
        std::unique_ptr<unsigned char[]> bytes;
        std::size_t size = 0;
    };

    // Reports the bytes proved since `reported` a block at a time, so that
    // an import passes the same progress points however the threads ran.
    static void report(Progress* progress, std::uint64_t& reported, std::uint64_t proved) {
        while (reported < proved) {
            const std::uint64_t step = std::min<std::uint64_t>(proved - reported, block);
            reported += step;
            progress::advance(progress, step);
        }
    }

    bool failedLocked() const { return hashFailed_ || proofError_ != 0 || proofLonger_; }

    void raiseLocked(const Path& name, const Path& dest) const {
        if (hashFailed_) {
            throw SystemError::of(QB_SENTENCE("Core", "read"), name, ENOMEM);
        }
        if (proofError_ != 0) {
            throw SystemError::of(QB_SENTENCE("Core", "read"), dest, proofError_);
        }
        if (proofLonger_) {
            throw Problem(std::string(messages::failedVerification));
        }
    }

    void hash() {
        const Context context = sha256();
        for (std::size_t k = 0;; ++k) {
            const Slot& slot = slots_[k % slots];
            {
                std::unique_lock hold(lock_);
                changed_.wait(hold, [&] { return quit_ || filled_ > k || ended_; });
                if (quit_) {
                    return;
                }
                if (filled_ <= k) {
                    break;
                }
            }
            const bool good =
                context && EVP_DigestUpdate(context.get(), slot.bytes.get(), slot.size) == 1;
            {
                const std::scoped_lock hold(lock_);
                hashed_ = k + 1;
                hashFailed_ = !good;
            }
            changed_.notify_all();
            if (!good) {
                return;
            }
        }
        std::optional<std::string> sum = context ? finished(context.get()) : std::nullopt;
        {
            const std::scoped_lock hold(lock_);
            hashFailed_ = !sum;
            sourceSum_ = sum.value_or(std::string());
            hashDone_ = true;
        }
        changed_.notify_all();
    }

    // Reads the copy back through its own descriptor, never past what is
    // written; once the writing has ended, the copy must end there too.
    void prove() {
        const Context context = sha256();
        std::uint64_t offset = 0;
        for (;;) {
            std::size_t want = 0;
            {
                std::unique_lock hold(lock_);
                changed_.wait(hold, [&] { return quit_ || written_ > offset || ended_; });
                if (quit_) {
                    return;
                }
                if (written_ == offset && ended_) {
                    break;
                }
                want = static_cast<std::size_t>(std::min<std::uint64_t>(written_ - offset, block));
            }
            const ssize_t n = files::readSome(proof_, proofBuffer_.get(), want);
            const int code = errno;
            const bool good = n > 0 && context &&
                              EVP_DigestUpdate(context.get(), proofBuffer_.get(),
                                               static_cast<std::size_t>(n)) == 1;
            {
                const std::scoped_lock hold(lock_);
                if (n < 0) {
                    proofError_ = code;
                } else if (!good) {
                    // A copy shorter than what was written (0 bytes back),
                    // or no memory for the digest.
                    proofError_ = n == 0 ? EIO : ENOMEM;
                } else {
                    offset += static_cast<std::uint64_t>(n);
                    proved_ = offset;
                }
            }
            changed_.notify_all();
            if (!good) {
                return;
            }
        }
        const ssize_t beyond = files::readSome(proof_, proofBuffer_.get(), 1);
        const int code = errno;
        std::optional<std::string> sum = context ? finished(context.get()) : std::nullopt;
        {
            const std::scoped_lock hold(lock_);
            if (beyond < 0) {
                proofError_ = code;
            } else if (beyond > 0) {
                proofLonger_ = true;
            } else if (!sum) {
                proofError_ = ENOMEM;
            }
            proofSum_ = sum.value_or(std::string());
            proofDone_ = true;
        }
        changed_.notify_all();
    }

    int proof_;
    std::array<Slot, slots> slots_;
    std::unique_ptr<unsigned char[]> proofBuffer_;

    std::mutex lock_;
    std::condition_variable changed_;
    bool quit_ = false;
    std::size_t filled_ = 0; // blocks read into their slots
    bool ended_ = false;     // the source's end was read: `filled_` is final
    std::size_t hashed_ = 0; // blocks hashed
    bool hashFailed_ = false;
    bool hashDone_ = false;
    std::string sourceSum_;
    std::uint64_t written_ = 0; // bytes written to the copy
    std::uint64_t proved_ = 0;  // bytes read back
    int proofError_ = 0;
    bool proofLonger_ = false;
    bool proofDone_ = false;
    std::string proofSum_;

    // Last: they end (joined by `end`) before the state above goes.
    std::jthread hasher_;
    std::jthread prover_;
};

} // namespace

std::string copyHashing(int in, int out, const Path& name, Progress* progress,
                        const std::function<void(std::size_t)>& wrote) {
    const Context context = sha256();
    if (!context) {
        throw SystemError::of(QB_SENTENCE("Core", "read"), name, ENOMEM);
    }
    const auto buffer = std::make_unique_for_overwrite<unsigned char[]>(block);
    for (;;) {
        const ssize_t n = files::readSome(in, buffer.get(), block);
        if (n < 0) {
            throw SystemError::of(QB_SENTENCE("Core", "read"), name, errno);
        }
        if (n == 0) {
            break;
        }
        const auto size = static_cast<std::size_t>(n);
        if (EVP_DigestUpdate(context.get(), buffer.get(), size) != 1) {
            throw SystemError::of(QB_SENTENCE("Core", "read"), name, ENOMEM);
        }
        files::writeAll(out, {reinterpret_cast<const char*>(buffer.get()), size}, name, "copy");
        wrote(size);
        progress::advance(progress, 2 * static_cast<std::uint64_t>(size));
    }
    std::optional<std::string> sum = finished(context.get());
    if (!sum) {
        throw SystemError::of(QB_SENTENCE("Core", "read"), name, ENOMEM);
    }
    return std::move(*sum);
}

std::optional<std::string> copyProving(int in, int out, int proof, const Path& name,
                                       const Path& dest, Progress* progress,
                                       const std::function<void(std::size_t)>& wrote) {
    // OpenSSL reads its configuration on first use: before the threads start.
    OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr);
    Relay relay(proof);
    if (!relay.start()) {
        return std::nullopt;
    }
    return relay.run(in, out, name, dest, progress, wrote);
}

} // namespace quillbox

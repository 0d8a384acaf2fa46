#include "storage/hashing.h"

#include "storage/digest.h"
#include "storage/fd.h"
#include "storage/files.h"
#include "storage/progress.h"
#include "storage/sys.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>

namespace quillbox {
namespace {

constexpr std::size_t block = 0x100000;

struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// The shared state of the hashing threads: each takes the next task.
class Hasher {
public:
    Hasher(const std::vector<HashTask>& tasks, Progress* progress)
        : tasks_(tasks)
        , progress_(progress)
        , results_(tasks.size()) {}

    void run(std::size_t threads) {
        std::uint64_t bytes = 0;
        for (const auto& task : tasks_) {
            bytes += task.size;
        }
        progress::plan(progress_, bytes, tasks_.size());
        std::vector<std::jthread> workers;
        for (std::size_t i = 1; i < threads; ++i) {
            try {
                workers.emplace_back([this] { work(); });
            } catch (const std::system_error&) {
                break; // no more threads to be had: fewer do the work
            }
        }
        work();
        for (auto& worker : workers) {
            worker.join();
        }
        if (stopped_.load()) {
            throw Stopped();
        }
    }

    std::vector<Hashed>& results() { return results_; }

private:
    void work() {
        std::unique_ptr<unsigned char[]> buffer;
        try {
            buffer = std::make_unique_for_overwrite<unsigned char[]>(block);
        } catch (const std::bad_alloc&) {
            return; // the other threads take the tasks
        }
        for (;;) {
            const std::size_t i = next_.fetch_add(1);
            if (i >= tasks_.size() || stopped_.load()) {
                return;
            }
            try {
                progress::nextFile(progress_);
                results_[i] = hash(tasks_[i], buffer.get());
            } catch (const Stopped&) {
                // Raised on this thread, it would end the program: the
                // caller raises it once every thread has ended.
                stopped_.store(true);
                return;
            } catch (const std::exception&) {
                results_[i] = {Hashed::State::unreadable, {}, ENOMEM};
            }
        }
    }

    Hashed hash(const HashTask& task, unsigned char* buffer) {
        using State = Hashed::State;
        // O_NONBLOCK: should the entry have become a FIFO since it was looked
        // at, the open must not wait for a writer.
        Fd fd(sys::table().openat(task.folder, task.name.c_str(),
                                  O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
        if (!fd) {
            const int code = errno;
            if (code == ENOENT) {
                return {State::missing, {}, code};
            }
            return {
                code == ELOOP || code == ENXIO ? State::irregular : State::unreadable, {}, code};
        }
        struct stat info {};
        if (sys::table().fstat(fd.get(), &info) != 0) {
            return {State::unreadable, {}, errno};
        }
        if (!S_ISREG(info.st_mode) || info.st_dev != task.dev || info.st_ino != task.ino) {
            return {State::irregular, {}, 0};
        }
        const std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
        if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
            return {State::unreadable, {}, ENOMEM};
        }
        sys::table().posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
        std::uint64_t counted = 0;
        for (;;) {
            const ssize_t n = files::readSome(fd.get(), buffer, block);
            if (n < 0) {
                return {State::unreadable, {}, errno};
            }
            if (n == 0) {
                break;
            }
            if (EVP_DigestUpdate(context.get(), buffer, static_cast<std::size_t>(n)) != 1) {
                return {State::unreadable, {}, ENOMEM};
            }
            count(task, counted, static_cast<std::uint64_t>(n));
        }
        count(task, counted, task.size);
        unsigned char sum[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        if (EVP_DigestFinal_ex(context.get(), sum, &length) != 1) {
            return {State::unreadable, {}, ENOMEM};
        }
        return {State::done, hexDigest(sum, length), 0};
    }

    // A file that grew since it was measured counts only up to its size, so
    // the bytes done never pass the total.
    void count(const HashTask& task, std::uint64_t& counted, std::uint64_t n) {
        const std::uint64_t add = std::min(n, task.size - std::min(task.size, counted));
        counted += add;
        if (add > 0) {
            progress::advance(progress_, add);
        }
    }

    const std::vector<HashTask>& tasks_;
    Progress* progress_;
    std::vector<Hashed> results_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> stopped_{false};
};

} // namespace

std::vector<Hashed> hashAll(const std::vector<HashTask>& tasks, Progress* progress) {
    // OpenSSL reads its configuration on first use: before the threads start.
    OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr);
    Hasher hasher(tasks, progress);
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    hasher.run(std::clamp<std::size_t>(tasks.size(), 1, cores));
    return std::move(hasher.results());
}

std::string reasonOf(int code) {
    char buffer[256];
    // The GNU strerror_r returns the text, which may or may not be in buffer.
    return ::strerror_r(code, buffer, sizeof buffer);
}

} // namespace quillbox

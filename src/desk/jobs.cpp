#include "desk/desk.h"
#include "desk/sentence.h"
#include "desk/worker.h"

#include "model/messages.h"
#include "model/problem.h"
#include "model/sentence.h"

#include <QMetaObject>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <utility>

namespace quillbox {

// A job between its start and the application of its outcome. The worker
// writes `error` and then `ended` under the mutex; this thread reads them
// only after seeing `ended`.
struct Desk::Running {
    Job job;
    std::uint64_t id = 0;
    std::function<void()> done;
    std::function<void(const std::exception&)> failed;
    std::mutex mutex;
    std::condition_variable end;
    bool ended = false;
    std::exception_ptr error;

    void waitForEnd() {
        std::unique_lock lock(mutex);
        end.wait(lock, [this] { return ended; });
    }
};

void Desk::run(std::string title, std::function<void(Progress&)> work, std::function<void()> done,
               std::function<void(const std::exception&)> failed) {
    if (running_) {
        throw Problem(QB_SENTENCE("Core", "Wait for the current action to finish."));
    }
    if (!worker_) {
        worker_ = std::make_unique<Worker>();
    }
    Change change(*this);
    auto running = std::make_shared<Running>();
    running->job = {std::move(title), std::make_shared<Progress>()};
    running->id = ++jobs_;
    running->done = std::move(done);
    running->failed = std::move(failed);
    // The task keeps what it uses alive on its own. The desk outlives the
    // call that queues the outcome: its destructor waits for `ended`.
    worker_->post([this, running, work = std::move(work)]() mutable {
        std::exception_ptr error;
        try {
            work(*running->job.progress);
        } catch (...) {
            error = std::current_exception();
        }
        // What the work captured (a snapshot of the businesses, say) is let
        // go before its end is told, so the outcome finds it released.
        work = nullptr;
        QMetaObject::invokeMethod(
            this, [this, id = running->id] { complete(id); }, Qt::QueuedConnection);
        {
            const std::lock_guard lock(running->mutex);
            running->error = error;
            running->ended = true;
        }
        running->end.notify_all();
    });
    running_ = std::move(running);
    ++busy_;
    emit jobStarted();
}

const Desk::Job* Desk::job() const {
    return running_ ? &running_->job : nullptr;
}

void Desk::stopJob() {
    if (running_) {
        running_->job.progress->stop();
    }
}

void Desk::wait() {
    if (!running_) {
        return;
    }
    running_->waitForEnd();
    complete(running_->id);
}

void Desk::shutdown() {
    if (!running_) {
        return;
    }
    Change change(*this);
    running_->job.progress->stop();
    running_->waitForEnd();
    running_.reset();
    --busy_;
    emit jobEnded();
}

void Desk::halt() noexcept {
    if (running_) {
        running_->job.progress->stop();
        running_->waitForEnd();
        running_.reset();
    }
    worker_.reset();
}

void Desk::complete(std::uint64_t id) {
    if (!running_ || running_->id != id) {
        return;
    }
    Change change(*this);
    const std::shared_ptr<Running> finished = std::exchange(running_, nullptr);
    finished->waitForEnd();
    --busy_;
    emit jobEnded();
    if (finished->error) {
        try {
            std::rethrow_exception(finished->error);
        } catch (const Stopped&) {
            // Unwound as a failure, but asked for: nothing to tell.
        } catch (const std::bad_alloc&) {
            // Never "std::bad_alloc": a sentence, whoever handles the failure.
            const Problem sentence{std::string(messages::outOfMemory)};
            if (finished->failed) {
                finished->failed(sentence);
            } else {
                issue = shownError(sentence);
            }
        } catch (const std::exception& error) {
            if (finished->failed) {
                finished->failed(error);
            } else {
                issue = shownError(error);
            }
        } catch (...) {
            issue = translated(unexpectedError);
        }
    } else if (finished->done) {
        attempt(finished->done);
    }
    // Requests that waited for the job, by the usual rules.
    for (const QUrl& url : std::exchange(held_, {})) {
        openRequest(url);
    }
}

} // namespace quillbox

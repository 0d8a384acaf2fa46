/*
 * Passes tasks to one background thread through a deque and a quit flag guarded by mutex_; thread_
 * is not guarded, so calls to post must not overlap.
 */
#include "desk/worker.h"

#include <utility>

namespace quillbox {

Worker::~Worker() {
    {
        const std::lock_guard lock(mutex_);
        quit_ = true;
        tasks_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void Worker::post(std::function<void()> task) {
    {
        const std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread([this] { loop(); });
        } catch (...) {
            const std::lock_guard lock(mutex_);
            // No thread runs yet, so the last element is still this task.
            tasks_.pop_back();
            throw;
        }
    }
    wake_.notify_one();
}

void Worker::loop() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return quit_ || !tasks_.empty(); });
            if (quit_) {
                return;
            }
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // Runs unlocked so posting can go on; an exception leaving the task ends the program.
        task();
    }
}

} // namespace quillbox

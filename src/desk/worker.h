#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace quillbox {

// The desk's one job thread: runs the tasks it is given one at a time, in
// order. Started on the first task; the destructor lets the running task end
// (it is not interrupted: ask it to stop first), drops the ones still queued
// and joins.
class Worker final {
public:
    Worker() = default;
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Queues `task`. Raises std::system_error when no thread can be started.
    void post(std::function<void()> task);

private:
    void loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool quit_ = false;
    std::thread thread_;
};

} // namespace quillbox

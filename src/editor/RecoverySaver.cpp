#include "RecoverySaver.h"

#include <exception>
#include <sys/resource.h>
#include <unistd.h>

RecoverySaver::RecoverySaver(Writer writer, std::chrono::milliseconds delay,
                             std::chrono::milliseconds longest)
    : writer_(std::move(writer)), delay_(delay), longest_(longest), worker_([this] { Work(); }) {}

RecoverySaver::~RecoverySaver() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void RecoverySaver::Post(ThemeDocument document) {
    {
        std::lock_guard lock(mutex_);
        const auto now = std::chrono::steady_clock::now();
        if (!pending_)
            firstPosted_ = now;
        lastPosted_ = now;
        pending_ = std::move(document);
    }
    changed_.notify_all();
}

void RecoverySaver::Flush() {
    std::unique_lock lock(mutex_);
    // Written at once, without waiting for the pause.
    firstPosted_ = std::chrono::steady_clock::time_point::min();
    changed_.notify_all();
    changed_.wait(lock, [this] { return !pending_ && !writing_; });
}

std::string RecoverySaver::LastProblem() const {
    std::lock_guard lock(mutex_);
    return problem_;
}

void RecoverySaver::Work() {
    // Behind the window's thread for the processor: a write copies the whole theme, and on a
    // busy machine it should wait for keystrokes, not they for it. Failing that, it runs as is.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return pending_ || stopping_; });
        if (!pending_)
            return;
        // A stop writes what is pending at once; otherwise wait for a pause in the changes, but
        // never past the longest wait since the first change not yet written.
        const auto due = std::min(lastPosted_ + delay_, firstPosted_ + longest_);
        if (!stopping_ && changed_.wait_until(lock, due, [this] {
                return stopping_ || std::chrono::steady_clock::now() >=
                                        std::min(lastPosted_ + delay_, firstPosted_ + longest_);
            }) == false)
            continue;
        ThemeDocument document = std::move(*pending_);
        pending_.reset();
        writing_ = true;
        lock.unlock();
        std::string problem;
        try {
            writer_(document);
        } catch (const std::exception& failure) {
            problem = failure.what();
        }
        lock.lock();
        writing_ = false;
        problem_ = std::move(problem);
        changed_.notify_all();
    }
}

/*
 * Items go to threads through a shared atomic counter, so they begin in index order. Turns lets
 * each item's ordered step run only when next_ reaches that item's index. The first exception is
 * kept, and Stop wakes any waiting item, which throws Stopped and is skipped. It is rethrown after
 * every thread joins.
 */
#include "ShareOut.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace {

/// Thrown by Turns::Take once the work has stopped: not a failure of its own.
struct Stopped {};

} // namespace

void Turns::Take(std::size_t item, const std::function<void()>& step) {
    {
        std::unique_lock lock(mutex_);
        // Wakes once the item before has set next_ to this index, or once work has stopped.
        passed_.wait(lock, [&] { return stopped_ || next_ == item; });
        if (stopped_)
            throw Stopped();
    }
    // The items after wait until this one has passed, so the step needs no lock of its own.
    step();
    const std::lock_guard lock(mutex_);
    next_ = item + 1;
    passed_.notify_all();
}

void Turns::Stop() {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
    passed_.notify_all();
}

void ShareOut(std::size_t count, unsigned threads,
              const std::function<void(std::size_t item, unsigned thread, Turns& turns)>& work) {
    Turns turns;
    std::atomic<std::size_t> next = 0;
    std::atomic<bool> failed = false;
    std::mutex failing;
    std::exception_ptr failure;
    const auto worker = [&](unsigned thread) {
        while (!failed) {
            // Each index goes to exactly one thread. Once the counter passes count, the thread
            // leaves.
            const std::size_t item = next++;
            if (item >= count)
                break;
            try {
                work(item, thread, turns);
            } catch (const Stopped&) {
            } catch (...) {
                {
                    const std::lock_guard lock(failing);
                    if (!failure)
                        failure = std::current_exception();
                }
                failed = true;
                // Without this, items waiting in Take for the failed item's turn would wait
                // forever.
                turns.Stop();
            }
        }
    };
    // For example, 8 threads and 3 items give 3 threads; 0 items still give 1 thread, the
    // caller's.
    threads = unsigned(std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(count, 1)));
    std::vector<std::jthread> helpers;
    for (unsigned thread = 1; thread < threads; ++thread)
        helpers.emplace_back(worker, thread);
    worker(0);
    // Must come before rethrowing, since workers use this frame's locals.
    helpers.clear(); // joins them
    if (failure)
        std::rethrow_exception(failure);
}

unsigned CoreCount() {
    return std::max(1u, std::thread::hardware_concurrency());
}

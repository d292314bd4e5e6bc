#pragma once
// Work on a run of items shared out between threads, with one step of each item's work taken in
// the items' order: the frames of an animation, which its decoder reads and a GIF writer takes
// one after the other, while fitting or mapping them goes on side by side.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>

/// The order in which the items take the step that must be taken in turn.
class Turns {
public:
    /// Runs step once every item before this one has taken its turn. Throws, running nothing,
    /// when the work has stopped because another item failed.
    void Take(std::size_t item, const std::function<void()>& step);

    /// Lets every item waiting for its turn, and every item after, stop.
    void Stop();

private:
    std::mutex mutex_;
    std::condition_variable passed_;
    std::size_t next_ = 0;
    bool stopped_ = false;
};

/// Calls work(item, thread, turns) for every item from 0 to count - 1 on up to threads threads
/// (the caller's among them), numbered from 0; items are begun in their order, and each takes
/// its turn with turns.Take exactly once. When a call throws, the items not yet begun are
/// skipped and the exception is thrown again once every thread has stopped.
void ShareOut(std::size_t count, unsigned threads,
              const std::function<void(std::size_t item, unsigned thread, Turns& turns)>& work);

/// How many threads are worth sharing work out between: one for each core.
unsigned CoreCount();

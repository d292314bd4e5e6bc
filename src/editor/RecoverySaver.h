#pragma once
// Saves the theme for recovery off the window's thread: the window posts the document after
// each change and goes on at once; a worker writes the latest one posted once the changes pause
// for the delay, and at the latest a second after the first change it has not written, so that
// typing is never held up and a burst of keystrokes is written once.

#include "model/ThemeDocument.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class RecoverySaver {
public:
    /// Writes a document as the recovery; runs on the worker. What it throws is kept for
    /// LastProblem and the next document posted is written all the same.
    using Writer = std::function<void(const ThemeDocument&)>;

    explicit RecoverySaver(Writer writer,
                           std::chrono::milliseconds delay = std::chrono::milliseconds(250),
                           std::chrono::milliseconds longest = std::chrono::milliseconds(1000));
    /// Writes what is posted and not yet written, then stops the worker.
    ~RecoverySaver();
    RecoverySaver(const RecoverySaver&) = delete;
    RecoverySaver& operator=(const RecoverySaver&) = delete;

    /// The document to write in place of any posted before and not yet written.
    void Post(ThemeDocument document);
    /// Waits until everything posted has been written or has failed.
    void Flush();
    /// Why the last write failed; empty after one that succeeded.
    std::string LastProblem() const;

private:
    void Work();

    Writer writer_;
    const std::chrono::milliseconds delay_;
    const std::chrono::milliseconds longest_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<ThemeDocument> pending_;
    std::chrono::steady_clock::time_point firstPosted_;
    std::chrono::steady_clock::time_point lastPosted_;
    bool writing_ = false;
    bool stopping_ = false;
    std::string problem_;
    std::thread worker_;
};

/*
 * Runs each added entry's read and deflate on a pool thread, each worker with its own
 * EntryCompressor, and hands the results back from the front of the job queue. Add charges an
 * entry's InMemoryCost to inFlight_ and TakeNext refunds it, so callers check HasRoomFor before
 * each Add. A worker keeps a reference to its heap-held Job until TakeNext takes it. Only done,
 * result and error are shared with the workers, under mutex_.
 */
#include "DeflateAhead.h"

#include <chrono>

namespace {

// Often enough for a window to repaint smoothly while the writer waits for a large entry.
constexpr std::chrono::milliseconds WaitSlice{10};
// What a worker may keep of its reading buffer between entries, outside the budget.
constexpr std::size_t KeptInput = 4u << 20;

std::vector<std::unique_ptr<EntryCompressor>> MakeCompressors(int count) {
    std::vector<std::unique_ptr<EntryCompressor>> compressors;
    for (int i = 0; i < count; ++i)
        compressors.push_back(std::make_unique<EntryCompressor>());
    return compressors;
}

} // namespace

DeflateAhead::DeflateAhead(int workers, std::uint64_t budget, std::function<void()> whileWaiting)
    : budget_(budget), whileWaiting_(std::move(whileWaiting)),
      compressors_(MakeCompressors(workers)), pool_(workers) {}

DeflateAhead::~DeflateAhead() = default;

bool DeflateAhead::HasRoomFor(std::uint64_t size) const {
    // An empty queue always admits, so an entry larger than the whole budget still runs, alone.
    return jobs_.empty() || inFlight_ + EntryCompressor::InMemoryCost(size) <= budget_;
}

void DeflateAhead::Add(FileHandle file, std::uint64_t size) {
    auto job = std::make_unique<Job>();
    job->file = std::move(file);
    job->size = size;
    job->cost = EntryCompressor::InMemoryCost(size);
    inFlight_ += job->cost;
    Job& queued = *job;
    jobs_.push_back(std::move(job));
    pool_.Submit(size, [this, &queued](int worker) { Run(queued, worker); });
}

void DeflateAhead::Run(Job& job, int worker) {
    EntryCompressor& compressor = *compressors_[static_cast<std::size_t>(worker)];
    CompressedEntry result;
    std::exception_ptr error;
    try {
        result = compressor.Compress(job.file, job.size);
    } catch (...) {
        error = std::current_exception();
    }
    // Trims the reading buffer after every entry, so a worker that read a 60 MiB file does not
    // keep 60 MiB until its next one.
    compressor.ReleaseBeyond(KeptInput);
    // Closed on the worker, before done is set, so the descriptor is freed as soon as reading
    // ends.
    job.file.Close();
    {
        std::lock_guard lock(mutex_);
        job.result = std::move(result);
        job.error = error;
        job.done = true;
    }
    finished_.notify_all();
}

CompressedEntry DeflateAhead::TakeNext() {
    Job& job = *jobs_.front();
    {
        std::unique_lock lock(mutex_);
        while (!job.done) {
            // Waits in 10 ms slices and runs whileWaiting_ with the lock released, so a slow
            // callback never keeps a worker from reporting its result.
            if (finished_.wait_for(lock, WaitSlice) == std::cv_status::timeout && whileWaiting_) {
                lock.unlock();
                whileWaiting_();
                lock.lock();
            }
        }
    }
    // Done, so no worker touches it any more.
    std::unique_ptr<Job> taken = std::move(jobs_.front());
    jobs_.pop_front();
    inFlight_ -= taken->cost;
    // An error is rethrown only after the job is popped and its cost refunded, so the queue and
    // budget stay right for later calls.
    if (taken->error)
        std::rethrow_exception(taken->error);
    return std::move(taken->result);
}

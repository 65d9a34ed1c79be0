/*
 * Writes posted marks on one worker thread from a FIFO guarded by mutex_. Post merges by photo: a
 * job still waiting for the same photo takes the new marks in its place. writing_ names the photo
 * between dequeue and completion, so Pending and Idle count it too. The writer and done callbacks
 * run with the lock released. Drain waits on drained_, which the worker signals when the queue is
 * empty after a write.
 */
#include "culling/MarkQueue.h"

#include <algorithm>
#include <exception>

namespace culling {

MarkQueue::MarkQueue(Writer writer, Done done)
    : writer_(std::move(writer))
    , done_(std::move(done))
    , thread_([this] { Work(); })
{
}

MarkQueue::~MarkQueue()
{
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so the worker cannot miss it between checking its predicate and
        // waiting.
        stop_ = true;
    }
    wake_.notify_all();
    // Work returns only once waiting_ is empty, so everything still queued is written before the
    // join returns.
    thread_.join();
}

void MarkQueue::Post(const std::string& photo, const metadata::Marks& marks)
{
    {
        std::lock_guard lock(mutex_);
        const auto waiting
            = std::find_if(waiting_.begin(), waiting_.end(), [&photo](const Job& job) { return job.photo == photo; });
        // Replacing in place keeps the job's place in line. A photo that is currently being
        // written is not in waiting_, so marks posted for it now queue a second write.
        if (waiting != waiting_.end())
            waiting->marks = marks;
        else
            waiting_.push_back({ photo, marks });
    }
    wake_.notify_one();
}

bool MarkQueue::Pending(const std::string& photo) const
{
    std::lock_guard lock(mutex_);
    return writing_ == photo
        || std::any_of(waiting_.begin(), waiting_.end(), [&photo](const Job& job) { return job.photo == photo; });
}

bool MarkQueue::Idle() const
{
    std::lock_guard lock(mutex_);
    return waiting_.empty() && writing_.empty();
}

void MarkQueue::Drain()
{
    std::unique_lock lock(mutex_);
    drained_.wait(lock, [this] { return waiting_.empty() && writing_.empty(); });
}

void MarkQueue::Work()
{
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
        // After a stop, jobs still queued keep being written; the worker returns only when none
        // are left.
        if (waiting_.empty())
            return; // stopped with nothing left to write
        Job job = std::move(waiting_.front());
        waiting_.pop_front();
        writing_ = job.photo;
        // Released for the write and the callback, so Post, Pending and Idle do not block on file
        // I/O.
        lock.unlock();
        MarkWriteResult result;
        try {
            result = writer_(job.photo, job.marks);
        } catch (const std::exception& e) {
            // A thrown std::exception becomes an error result, and done_ still hears about the
            // photo.
            result.error = job.photo + ": " + e.what();
        }
        if (done_)
            done_(job.photo, job.marks, result);
        lock.lock();
        writing_.clear();
        // Drain's predicate also needs writing_ to be empty, which was just cleared under this
        // lock.
        if (waiting_.empty())
            drained_.notify_all();
    }
}

} // namespace culling

#pragma once
// The marks the user gives, written on a worker thread in the order given, so
// that a key press returns at once and a quick run of marks loses none. A
// photo's mark that is still waiting when the next one for it comes is
// replaced by it (the file ends as the last mark says, with one write).

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "culling/MarkWriter.h"

namespace culling {

class MarkQueue {
public:
    // Writes one photo's marks (WriteMarks with the settings of the moment by default).
    using Writer = std::function<MarkWriteResult(const std::string& photo, const metadata::Marks& marks)>;
    // Told on the worker thread after each write, with its result.
    using Done = std::function<void(const std::string& photo, const metadata::Marks& marks, const MarkWriteResult&)>;

    MarkQueue(Writer writer, Done done);
    // Writes what is still waiting, then stops the worker.
    ~MarkQueue();
    MarkQueue(const MarkQueue&) = delete;
    MarkQueue& operator=(const MarkQueue&) = delete;

    // Any thread: queues the photo's new marks.
    void Post(const std::string& photo, const metadata::Marks& marks);
    // Whether a mark of the photo is waiting or being written.
    bool Pending(const std::string& photo) const;
    bool Idle() const;
    // Waits until every mark posted before the call is written.
    void Drain();

private:
    struct Job {
        std::string photo;
        metadata::Marks marks;
    };
    void Work();

    Writer writer_;
    Done done_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable drained_;
    std::deque<Job> waiting_;
    std::string writing_; // the photo being written, or empty
    bool stop_ = false;
    std::thread thread_;
};

} // namespace culling

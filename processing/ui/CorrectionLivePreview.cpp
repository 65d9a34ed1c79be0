/*
 * Corrects the editor's source on one worker thread while the dialog is open. Start corrects once
 * on the calling thread and then launches Work. Request overwrites the single pending parameter
 * set under mutex_. Work takes that set, corrects it with a progress callback that gives up once
 * quit_ is set, stores the picture in ready_ and queues Deliver on this object's thread. Flush
 * waits until the worker is idle, and Stop sets quit_, drops pending results and joins the worker.
 */
#include "processing/ui/CorrectionLivePreview.h"

#include <new>

#include "imaging/ui/PictureEditor.h"

TCorrectionLivePreview::TCorrectionLivePreview(IPictureEditor& editor, QObject* parent)
    : QObject(parent)
    , editor_(editor)
{
}

TCorrectionLivePreview::~TCorrectionLivePreview()
{
    Stop();
}

void TCorrectionLivePreview::Start(const processing::CorrectionParams& params)
{
    // If the source is empty or the first correction fails, source_ stays null, so Started stays
    // false and Request and Flush do nothing.
    if (Started() || editor_.Source().Empty())
        return;
    imaging::Bitmap first;
    if (!processing::Correct(editor_.Source(), first, params))
        return;
    // The first preview puts the source aside in the editor, where it stays until the preview ends.
    editor_.ShowPreview(std::move(first));
    // Setting source_ is also what makes Started true; the worker reads through it.
    source_ = &editor_.Source();
    worker_ = std::thread([this] { Work(); });
}

void TCorrectionLivePreview::Request(const processing::CorrectionParams& params)
{
    if (!Started())
        return;
    std::lock_guard lock(mutex_);
    waiting_ = params;
    changed_.notify_all();
}

void TCorrectionLivePreview::Flush()
{
    if (!Started())
        return;
    {
        std::unique_lock lock(mutex_);
        // Woken by every notify from Work, Request and Stop; quit_ ends the wait, so Flush does
        // not block after Stop.
        changed_.wait(lock, [this] { return quit_ || (!waiting_ && !busy_); });
    }
    Deliver();
}

void TCorrectionLivePreview::Stop()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        waiting_.reset();
        ready_.reset();
        changed_.notify_all();
    }
    if (worker_.joinable())
        worker_.join();
}

void TCorrectionLivePreview::Work()
{
    // Returning false once Stop has set quit_ cuts a running correction short.
    const platform::Progress going = [this](int, int) {
        std::lock_guard lock(mutex_);
        return !quit_;
    };
    for (;;) {
        processing::CorrectionParams params;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return quit_ || waiting_; });
            if (quit_)
                return;
            params = *waiting_;
            waiting_.reset();
            busy_ = true;
        }
        auto result = std::make_unique<imaging::Bitmap>();
        bool done = false;
        try {
            done = processing::Correct(*source_, *result, params, going);
        } catch (const std::bad_alloc&) {
            // The older preview stays.
        }
        std::lock_guard lock(mutex_);
        busy_ = false;
        // A result finished after Stop is dropped, and a failed correction leaves the older ready_
        // in place.
        if (done && !quit_) {
            ready_ = std::move(result);
            // Queued to this object: dropped with it when the dialog goes first.
            QMetaObject::invokeMethod(
                this, [this] { Deliver(); }, Qt::QueuedConnection);
        }
        changed_.notify_all();
    }
}

void TCorrectionLivePreview::Deliver()
{
    std::unique_ptr<imaging::Bitmap> picture;
    {
        std::lock_guard lock(mutex_);
        if (quit_)
            return;
        picture = std::move(ready_);
    }
    if (picture)
        editor_.ShowPreview(std::move(*picture));
}

#pragma once
// The correction shown live on the picture in the picture view while the
// correction dialog is open. A slider can move far faster than a large
// picture can be corrected, so the work runs on a thread of its own: each
// request replaces the one still waiting, the newest finished picture goes to
// the view on the window's thread, and the slider never waits for it.

#include <QObject>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "imaging/Bitmap.h"
#include "processing/Correction.h"

class IPictureEditor;

class TCorrectionLivePreview : public QObject {
public:
    explicit TCorrectionLivePreview(IPictureEditor& editor, QObject* parent = nullptr);
    ~TCorrectionLivePreview() override;

    // Shows the correction by `params` at once (worked out here, on the
    // window's thread), then takes later requests on the worker. From then
    // on the editor's source stays where it is until the preview ends, so
    // the worker reads it without a copy.
    void Start(const processing::CorrectionParams& params);
    bool Started() const { return source_ != nullptr; }
    // Asks for the correction by `params`; a request still waiting is dropped.
    void Request(const processing::CorrectionParams& params);
    // Waits until every request is worked and shows the newest result.
    void Flush();
    // Ends the worker (a correction under way stops); results not yet shown
    // are dropped. The preview itself stays in the view for the caller to end.
    void Stop();

private:
    void Work();
    // Hands the newest finished picture to the editor.
    void Deliver();

    IPictureEditor& editor_;
    const imaging::Bitmap* source_ = nullptr;
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<processing::CorrectionParams> waiting_;
    std::unique_ptr<imaging::Bitmap> ready_;
    bool busy_ = false;
    bool quit_ = false;
};

#include "processing/CorrectionDirect.h"

#include <new>

#include "imaging/BitmapTransform.h"
#include "imaging/RowPipe.h"
#include "processing/YccCorrector.h"

namespace processing {

namespace {

const char* ReasonText(DirectCorrection reason)
{
    switch (reason) {
    case DirectCorrection::NotYcc:
        return "the file holds no Y, Cb, Cr samples";
    case DirectCorrection::OtherSize:
        return "the file's picture is not the displayed picture's size";
    case DirectCorrection::Stopped:
        return "stopped";
    default:
        return "the file's JPEG data cannot be decoded";
    }
}

// Decodes, corrects and turns into `result`; the reason it stopped otherwise.
DirectCorrection Run(const std::string& path, const PictureOrientation& orientation, int width, int height,
    const CorrectionParams& params, imaging::Bitmap& result, const platform::Progress& progress, std::string& message)
{
    DirectCorrection reason = DirectCorrection::Unreadable;
    const YccCorrector corrector(params);
    const bool quarter = orientation.Rotation % 2 != 0;
    const auto start = [&](const imaging::YccStreamInfo& info) {
        if (!info.StoredAsYcc) {
            reason = DirectCorrection::NotYcc;
            return false;
        }
        if ((quarter ? info.Height : info.Width) != width || (quarter ? info.Width : info.Height) != height) {
            reason = DirectCorrection::OtherSize;
            return false;
        }
        result.Resize(info.Width, info.Height); // a failure here leaves the reason Unreadable
        reason = DirectCorrection::Done;
        return true;
    };
    const auto take = [&](int first, int rows, int rowWidth, const uint8_t* ycc) {
        for (int i = 0; i < rows; ++i)
            corrector.Row(ycc + size_t(i) * rowWidth * 3, result.Row(first + i), rowWidth);
    };
    const auto decoding = [&](int done, int total) {
        if (platform::ReportProgress(progress, done, total))
            return true;
        reason = DirectCorrection::Stopped;
        return false;
    };
    const imaging::YccDecodeResult decoded = imaging::StreamJpegYcc(path, start, take, decoding, &message);
    if (decoded == imaging::YccDecodeResult::Unsupported)
        reason = DirectCorrection::NotYcc;
    else if (decoded != imaging::YccDecodeResult::Ok && reason == DirectCorrection::Done)
        reason = DirectCorrection::Unreadable;
    if (reason == DirectCorrection::Done)
        imaging::OrientBitmap(result, orientation.Rotation, orientation.Flipped, orientation.Mirrored);
    return reason;
}

} // namespace

DirectCorrection CorrectFromJpegYcc(const std::string& path, const PictureOrientation& orientation, int width,
    int height, const CorrectionParams& params, imaging::Bitmap& out, const platform::Progress& progress,
    std::string* error)
{
    DirectCorrection reason = DirectCorrection::Unreadable;
    std::string message;
    imaging::Bitmap result;
    if (!ValidCorrection(params)) {
        message = "invalid correction parameters";
    } else {
        try {
            reason = Run(path, orientation, width, height, params, result, progress, message);
        } catch (const std::bad_alloc&) {
            reason = DirectCorrection::Unreadable;
            message = "out of memory";
        }
    }
    if (reason != DirectCorrection::Done) {
        if (error)
            *error = reason == DirectCorrection::Unreadable && !message.empty() ? message : ReasonText(reason);
        return reason;
    }
    out = std::move(result);
    platform::ReportProgress(progress, 100, 100);
    return DirectCorrection::Done;
}

} // namespace processing

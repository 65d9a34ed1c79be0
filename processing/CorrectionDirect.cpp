#include "processing/CorrectionDirect.h"

#include <vector>

#include "imaging/BitmapTransform.h"
#include "imaging/RowPipe.h"
#include "processing/GammaSteps.h"

namespace processing {

namespace {

// CorrectYccPixel for whole rows without a power per pixel: red depends on
// Y and Cr only and blue on Y and Cb only, so both come from tables of every
// pair; green is worked out per pixel through the gamma staircase. The
// products are the ones CorrectYccPixel forms, so the results are its own.
class YccCorrector {
public:
    explicit YccCorrector(const CorrectionParams& p)
        : steps_(p.Gamma)
        , green_(steps_, p.Green, p)
        , red_(256 * 256)
        , blue_(256 * 256)
    {
        const ChannelCorrector red(steps_, p.Red, p), blue(steps_, p.Blue, p);
        for (int c = 0; c < 256; ++c) {
            redCr_[c] = 1.402 * double(c - 128);
            blueCb_[c] = 1.772 * double(c - 128);
            greenCb_[c] = 0.34414 * double(c - 128);
            greenCr_[c] = 0.71414 * double(c - 128);
        }
        for (int y = 0; y < 256; ++y)
            for (int c = 0; c < 256; ++c) {
                red_[y << 8 | c] = static_cast<uint8_t>(red(y + redCr_[c]));
                blue_[y << 8 | c] = static_cast<uint8_t>(blue(y + blueCb_[c]));
            }
    }

    // Y, Cb, Cr bytes in, blue, green, red bytes out.
    void Row(const uint8_t* ycc, uint8_t* bgr, int width) const
    {
        for (int x = 0; x < width; ++x, ycc += 3, bgr += 3) {
            const int y = ycc[0], cb = ycc[1], cr = ycc[2];
            bgr[0] = blue_[y << 8 | cb];
            bgr[1] = static_cast<uint8_t>(green_(double(y) - greenCb_[cb] - greenCr_[cr]));
            bgr[2] = red_[y << 8 | cr];
        }
    }

private:
    GammaSteps steps_;
    ChannelCorrector green_;
    double redCr_[256], blueCb_[256], greenCb_[256], greenCr_[256];
    std::vector<uint8_t> red_, blue_; // by Y × 256 + Cr, and Y × 256 + Cb
};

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

} // namespace

DirectCorrection CorrectFromJpegYcc(const std::string& path, const PictureOrientation& orientation, int width,
    int height, const CorrectionParams& params, imaging::Bitmap& out, const platform::Progress& progress,
    std::string* error)
{
    DirectCorrection reason = DirectCorrection::Unreadable;
    std::string message;
    imaging::Bitmap result;
    if (ValidCorrection(params)) {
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
        const auto decoding = [&](int percent) {
            if (platform::Report(progress, percent))
                return true;
            reason = DirectCorrection::Stopped;
            return false;
        };
        const imaging::YccDecodeResult decoded = imaging::StreamJpegYcc(path, start, take, decoding, &message);
        if (decoded == imaging::YccDecodeResult::Unsupported)
            reason = DirectCorrection::NotYcc;
        else if (decoded != imaging::YccDecodeResult::Ok && reason == DirectCorrection::Done)
            reason = DirectCorrection::Unreadable;
    } else {
        message = "invalid correction parameters";
    }
    if (reason == DirectCorrection::Done) {
        try {
            imaging::OrientBitmap(result, orientation.Rotation, orientation.Flipped, orientation.Mirrored);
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
    platform::Report(progress, 100);
    return DirectCorrection::Done;
}

} // namespace processing

/*
 * Builds a picture file's histogram. JPEG files are streamed row by row through a
 * HistogramCounter, and other formats are loaded whole as a 24-bit bitmap and counted at once. The
 * histogram's tables are replaced by counter.Finish only after a successful read. On failure,
 * Width and Height are zeroed and Error gets a message for the user if the loader gave none.
 * LoadWholePicture also serves the CIE charts as their fallback loader.
 */
#include "analysis/HistogramFile.h"

#include "analysis/HistogramCounter.h"
#include "imaging/LoadPicture.h"
#include "imaging/RowPipe.h"

namespace analysis {

bool LoadWholePicture(
    const std::string& path, imaging::Bitmap& picture, const platform::Progress& progress, std::string* error)
{
    imaging::PictureLoadOptions options;
    options.progress = progress;
    // A picture that loads at another bit depth is reported as a failure.
    return imaging::LoadPicture(path, picture, options, error) && picture.BitsPerPixel() == 24;
}

THistogramFileResult ComputeFileHistogram(
    const std::string& path, TVX_Histogram& histogram, const platform::Progress& progress)
{
    THistogramFileResult result;
    HistogramCounter counter;
    if (imaging::SniffPictureFile(path) == imaging::PictureFormat::Jpeg) {
        // The rows are counted as they come and never kept: no memory for the whole picture.
        imaging::DecodeOptions options;
        imaging::DecodeInfo info;
        options.progress = progress;
        options.info = &info;
        // CMYK files decode to 24 bits here as well.
        result.Ok = imaging::StreamJpegRows(path, options, [&](int first, int rows, int width, const uint8_t* bgr) {
            for (int i = 0; i < rows; ++i)
                counter.AddRow(bgr + size_t(i) * width * 3, width);
            result.Width = width;
            // Height follows the end of the last batch seen, so it counts only rows actually
            // delivered.
            result.Height = first + rows;
        });
        // A decode that produced no rows is a failure even if the stream reported success.
        result.Ok = result.Ok && result.Height > 0;
        // The too-large text is kept in preference to the default message below.
        if (info.tooLarge)
            result.Error = imaging::kTooLargeForDataText;
    } else {
        imaging::Bitmap picture;
        result.Ok = LoadWholePicture(path, picture, progress, &result.Error) && !picture.Empty()
            && picture.BitsPerPixel() == 24;
        if (result.Ok) {
            counter.AddRows(picture, 0, picture.Height());
            result.Width = picture.Width();
            result.Height = picture.Height();
        }
    }
    if (!result.Ok) {
        result.Width = result.Height = 0;
        // A message from the loader, if any, is kept.
        if (result.Error.empty())
            result.Error = "画像を読み込めません";
        return result;
    }
    // Reached only on success, which leaves the histogram untouched when reading fails.
    counter.Finish(histogram);
    return result;
}

} // namespace analysis

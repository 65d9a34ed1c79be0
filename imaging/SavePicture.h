#pragma once
// The one writer of pictures: JPEG, PNG, TIFF, BMP and PCX, chosen by the
// file name's extension. The rows stream into a temporary file beside the
// target (platform::AtomicFile), which is flushed and renamed over the target
// only when everything was written; on any failure, and when the progress
// callback stops the save, the target is left byte for byte as it was and no
// temporary file remains. Every failure comes back with a Japanese reason.
//
// The resolution is written in every format (JPEG: JFIF density in dots per
// inch; PNG: pHYs; TIFF: X/YResolution per inch; BMP: pixels per metre;
// PCX: the header's dots per inch). JPEG, TIFF and PNG also keep the Exif
// data and the ICC profile given in the options.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "imaging/Bitmap.h"
#include "platform/Progress.h"

namespace imaging {

enum class SaveFormat { Jpeg, Png, Tiff, Bmp, Pcx };

// A text chunk of a PNG file (tEXt): a key of 1 to 79 Latin-1 characters and its text.
struct PngText {
    std::string key;
    std::string text;
};

// The format an extension stands for, any case: ".jpg" ".jpeg" ".jpe", ".png",
// ".tif" ".tiff", ".bmp" ".dib", ".pcx". None for other names and for none.
std::optional<SaveFormat> SaveFormatOfPath(const std::string& path);
// The save dialog's rule for a typed name: a file name without an extension gets ".jpg".
std::string WithSaveExtension(const std::string& path);

struct SaveOptions {
    int jpegQuality = 90; // 1 (smallest) to 100
    int dotsPerInch = 72; // 0 or less means 72
    // zlib level 0 to 9; 0 stores the rows unfiltered and uncompressed (the
    // quickest file to write and to read back).
    int pngLevel = 6;
    // PNG only: text chunks, written ahead of the pixels so that a reader can
    // judge the file before it decodes it.
    std::vector<PngText> pngTexts;
    // The source photo's Exif data: the TIFF block of its Exif segment, from
    // the "II" or "MM" header on. The saved copy says Orientation 1, gives the
    // saved size as PixelXDimension/PixelYDimension and the saved resolution,
    // and carries no thumbnail. Kept in JPEG, TIFF and PNG; empty for none.
    std::vector<uint8_t> exif;
    // An ICC profile for the saved pixels (the source's, or the monitor's for
    // a colour-managed view). Kept in JPEG, TIFF and PNG; empty for none.
    std::vector<uint8_t> iccProfile;
    // The format to write instead of the one the extension names.
    std::optional<SaveFormat> format;
    // Encoders that can share their work (PNG's compression) use two threads.
    int threads = 2;
    // The new file's permission bits; by default the replaced file's, else
    // 0666 less the umask.
    std::optional<unsigned> mode;
    // False for a file whose loss in a crash does no harm (a cache entry): it
    // is renamed into place without waiting for the disk, and is still never
    // seen half-written.
    bool durable = true;
};

// Why nothing could be saved at `path` in the format the options or the name
// give, as far as the name, the target and its folder tell (no format for the
// extension, a write-protected file or folder, no folder); empty when a save
// may go ahead. The writer asks the same before it writes anything.
std::string SaveTargetRefusal(const std::string& path, const SaveOptions& options = {});

struct SaveResult {
    bool ok = false;
    bool cancelled = false; // the progress callback stopped the save
    std::string error; // Japanese, for the error box
    bool Ok() const { return ok; }
};

// Writes a 24-bit (or 32-bit, whose fourth byte is dropped) bitmap. Progress
// is reported at every multiple of 10 percent (100 once the file is in place);
// returning false stops the save, which then writes nothing.
SaveResult SavePicture(const std::string& path, const Bitmap& bitmap, const SaveOptions& options = {},
    const platform::Progress& progress = {});

class RowEncoder;
class SaveSink;

// The same writer fed a few rows at a time, for pictures whose rows come from
// a decoder and are never held whole. Rows come top to bottom; the file
// replaces the target at Finish() when every row has been put.
class PictureWriter {
public:
    // Checks the picture, the format and the target before anything is
    // written; a refusal shows in Failed() and in Finish()'s result.
    PictureWriter(const std::string& path, int width, int height, int bytesPerPixel, const SaveOptions& options,
        const platform::Progress& progress = {});
    ~PictureWriter();
    PictureWriter(const PictureWriter&) = delete;
    PictureWriter& operator=(const PictureWriter&) = delete;

    // `count` rows of blue, green, red (and unused) pixels, `stride` bytes apart.
    // False once the save has failed or been stopped.
    bool PutRows(const uint8_t* rows, int count, size_t stride);
    // Every row at once (nothing put before), which lets an encoder share
    // out its work (JPEG compresses two halves at once).
    bool PutPicture(const uint8_t* top, size_t stride);
    SaveResult Finish();
    bool Failed() const { return !result_.error.empty(); }

private:
    // Checks and starts the file; the reason when it cannot be written.
    std::string Open(const std::string& path, const SaveOptions& options);
    // Reports the tenths passed with rowsPut_; false when the callback stops the save.
    bool ReportTenths();
    // The reason after an encoder's failure (its own, or the file's).
    std::string EncoderFailure() const;
    void Fail(const std::string& reason, bool cancelled = false);
    std::string target_;
    int width_, height_, bytesPerPixel_;
    int rowsPut_ = 0;
    int lastTenth_ = 0;
    platform::Progress progress_;
    SaveResult result_;
    std::unique_ptr<SaveSink> sink_;
    std::unique_ptr<RowEncoder> encoder_;
};

} // namespace imaging

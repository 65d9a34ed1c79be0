/*
 * Checks a save's format, size and target, then drives one RowEncoder over a SaveSink. The
 * constructor runs Open, which builds the EncodeSpec, opens the sink and calls the encoder's
 * Begin. PutRows or PutPicture then feed rows and report progress in tenths. Finish calls End and
 * commits the sink only when exactly height_ rows were put. Fail keeps the first failure in
 * result_ and drops the encoder and sink, so every later call returns early; SavePicture is the
 * whole-bitmap path through the same writer.
 */
#include "imaging/SavePicture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "imaging/ExifForSave.h"
#include "imaging/SaveEncoders.h"
#include "platform/PathName.h"

namespace imaging {

namespace {

// Rows per Rows call in the default RowEncoder::Picture, with the progress callback run between
// batches: 1000 rows make 16 calls, the last with 40 rows.
constexpr int kRowsPerBatch = 64;

std::string UnknownFormatText(const std::string& path)
{
    const std::string ext = platform::LowerExtensionOf(path);
    // A name ending in a lone dot counts as having no extension, as in WithSaveExtension.
    if (ext.empty() || ext == ".")
        return "拡張子がないため、保存する形式が分かりません。";
    return "拡張子「" + ext + "」の形式では保存できません（JPEG、PNG、TIFF、BMP、PCX で保存できます）。";
}

// Why the file may not be written at `target` (the file a link names); empty when it may.
// Protection goes by the owner's write bit, as the file list shows it, so it holds for root too.
std::string TargetRefusal(const std::string& target)
{
    struct stat st { };
    if (::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return "保存先が通常のファイルではありません。";
        // The owner's write bit refuses even where access() would allow root; other access()
        // errors such as EROFS fall through to the folder checks.
        if ((st.st_mode & S_IWUSR) == 0 || (::access(target.c_str(), W_OK) != 0 && errno == EACCES))
            return "書き込み禁止のファイルには保存できません。";
    } else if (errno != ENOENT) {
        return "保存先を調べられません（" + std::string(std::strerror(errno)) + "）。";
    }
    const std::string folder = platform::FolderOf(target);
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return "保存先のフォルダがありません。";
    // EROFS is tested before the general check below so that a read-only mount gets its own
    // message.
    if (::access(folder.c_str(), W_OK | X_OK) != 0 && errno == EROFS)
        return "読み取り専用のファイルシステムには保存できません。";
    if ((st.st_mode & S_IWUSR) == 0 || ::access(folder.c_str(), W_OK | X_OK) != 0)
        return "書き込み禁止のフォルダには保存できません。";
    return {};
}

// A tEXt chunk's rules: a key of 1 to 79 printable Latin-1 characters
// without leading, trailing or double spaces, and no zero byte in the text.
bool ValidPngText(const PngText& t)
{
    if (t.key.empty() || t.key.size() > 79 || t.key.front() == ' ' || t.key.back() == ' '
        || t.key.find("  ") != std::string::npos || t.text.find('\0') != std::string::npos)
        return false;
    return std::all_of(t.key.begin(), t.key.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u >= 32 && u <= 126) || u >= 161;
    });
}

std::unique_ptr<RowEncoder> MakeEncoder(SaveFormat format, const EncodeSpec& spec)
{
    switch (format) {
    case SaveFormat::Jpeg:
        return MakeJpegEncoder(spec);
    case SaveFormat::Png:
        return MakePngEncoder(spec);
    case SaveFormat::Tiff:
        return MakeTiffEncoder(spec);
    case SaveFormat::Bmp:
        return MakeBmpEncoder(spec);
    case SaveFormat::Pcx:
        return MakePcxEncoder(spec);
    }
    return nullptr;
}

} // namespace

std::optional<SaveFormat> SaveFormatOfPath(const std::string& path)
{
    const std::string ext = platform::LowerExtensionOf(path);
    if (ext == ".jpg" || ext == ".jpeg" || ext == ".jpe")
        return SaveFormat::Jpeg;
    if (ext == ".png")
        return SaveFormat::Png;
    if (ext == ".tif" || ext == ".tiff")
        return SaveFormat::Tiff;
    if (ext == ".bmp" || ext == ".dib")
        return SaveFormat::Bmp;
    if (ext == ".pcx")
        return SaveFormat::Pcx;
    return std::nullopt;
}

std::string WithSaveExtension(const std::string& path)
{
    const std::string ext = platform::LowerExtensionOf(path);
    if (!ext.empty() && ext != ".")
        return path;
    // "photo" and "photo." both become "photo.jpg"; "a.png" comes back unchanged.
    return (ext == "." ? path.substr(0, path.size() - 1) : path) + ".jpg";
}

std::string SaveTargetRefusal(const std::string& path, const SaveOptions& options)
{
    // A format in the options overrides the extension, so an unknown extension is refused only
    // when none is given.
    if (!options.format && !SaveFormatOfPath(path))
        return UnknownFormatText(path);
    // The file the link names is checked, the same path the constructor stores in target_.
    return TargetRefusal(platform::ResolveLinkTarget(path));
}

std::string SizeLimitText(SaveFormat format, int width, int height)
{
    // 64-bit so that width * 3 * height cannot overflow below.
    const uint64_t rowBytes = uint64_t(width) * 3;
    switch (format) {
    case SaveFormat::Jpeg:
        if (width > 65500 || height > 65500)
            return "JPEG 形式で保存できる画像は縦横とも 65,500 画素までです。";
        break;
    case SaveFormat::Pcx:
        // A line's byte count is even and must fit in 16 bits, as must the last row's number.
        if (width > 65534 || height > 65536)
            return "PCX 形式で保存できる画像は幅 65,534 画素、高さ 65,536 画素までです。";
        break;
    case SaveFormat::Bmp:
        // BMP rows are padded to 4 bytes and the header takes 54: width 10 gives 30 bytes, padded
        // to 32 per row.
        if ((rowBytes + 3) / 4 * 4 * uint64_t(height) + 54 > UINT32_MAX)
            return "BMP 形式で保存できる画像は 4 GB までです。";
        break;
    case SaveFormat::Tiff:
        // Pixel bytes must stay 16 MiB (1 << 24) under the 32-bit limit.
        if (rowBytes * uint64_t(height) > UINT32_MAX - (1u << 24))
            return "TIFF 形式で保存できる画像は 4 GB までです。";
        break;
    case SaveFormat::Png:
        break;
    }
    return {};
}

PictureWriter::PictureWriter(const std::string& path, int width, int height, int bytesPerPixel,
    const SaveOptions& options, const platform::Progress& progress)
    : target_(platform::ResolveLinkTarget(path))
    , width_(width)
    , height_(height)
    , bytesPerPixel_(bytesPerPixel)
    , progress_(progress)
{
    // A refusal is only recorded; the caller sees it through Failed() and Finish().
    if (const std::string refusal = Open(path, options); !refusal.empty())
        Fail(refusal);
}

std::string PictureWriter::Open(const std::string& path, const SaveOptions& options)
{
    if (width_ <= 0 || height_ <= 0)
        return "保存する画像がありません。";
    if (bytesPerPixel_ != 3 && bytesPerPixel_ != 4)
        return "24 ビットまたは 32 ビットの画像だけを保存できます。";
    if (std::string refusal = SaveTargetRefusal(path, options); !refusal.empty())
        return refusal;
    // SaveFormatOfPath has a value here, because SaveTargetRefusal refused above when neither the
    // options nor the name give a format.
    const SaveFormat format = options.format ? *options.format : *SaveFormatOfPath(path);
    if (std::string limit = SizeLimitText(format, width_, height_); !limit.empty())
        return limit;

    EncodeSpec spec;
    spec.width = width_;
    spec.height = height_;
    spec.bytesPerPixel = bytesPerPixel_;
    // 0 or less becomes 72; 100000 is capped to 65535.
    spec.dotsPerInch = options.dotsPerInch > 0 ? std::min(options.dotsPerInch, 65535) : 72;
    spec.jpegQuality = std::clamp(options.jpegQuality, 1, 100);
    spec.pngLevel = std::clamp(options.pngLevel, 0, 9);
    spec.threads = std::clamp(options.threads, 1, 2);
    // Only these three formats get the Exif and ICC data; BMP and PCX carry neither.
    if (format == SaveFormat::Jpeg || format == SaveFormat::Png || format == SaveFormat::Tiff) {
        if (!options.exif.empty())
            spec.exif = ExifForSavedPicture(options.exif, width_, height_, spec.dotsPerInch);
        spec.iccProfile = options.iccProfile;
    }
    if (format == SaveFormat::Png) {
        for (const PngText& t : options.pngTexts)
            if (!ValidPngText(t))
                return "PNG に書き込めないテキストがあります。";
        spec.pngTexts = options.pngTexts;
    }
    sink_ = std::make_unique<SaveSink>(target_, options.mode, options.durable);
    if (!sink_->Ok())
        return sink_->ErrorText();
    encoder_ = MakeEncoder(format, spec);
    // The encoder's own reason is preferred, with the sink's as the fallback.
    if (!encoder_->Begin(*sink_))
        return encoder_->Error().empty() ? sink_->ErrorText() : encoder_->Error();
    return {};
}

PictureWriter::~PictureWriter() = default;

void PictureWriter::Fail(const std::string& reason, bool cancelled)
{
    // Only the first reason is kept, so a later Fail, such as Finish's after a cancel, changes
    // nothing.
    if (!result_.error.empty())
        return;
    result_.error = reason;
    result_.cancelled = cancelled;
    // The temporary file goes now; the target was never touched.
    encoder_.reset();
    sink_.reset();
}

std::string PictureWriter::EncoderFailure() const
{
    return encoder_->Error().empty() ? sink_->ErrorText() : encoder_->Error();
}

bool PictureWriter::ReportTenths()
{
    // With height 1000 and 250 rows put, tenth is 2; from lastTenth_ 0 this reports 10 and 20. The
    // cap at 9 leaves 100 to Finish.
    const int tenth = int(int64_t(rowsPut_) * 10 / height_);
    for (; lastTenth_ < std::min(tenth, 9); ++lastTenth_)
        if (progress_ && !progress_((lastTenth_ + 1) * 10, 100))
            return false;
    return true;
}

bool PictureWriter::PutRows(const uint8_t* rows, int count, size_t stride)
{
    if (Failed())
        return false;
    // Rows past height_ are dropped silently.
    count = std::min(count, height_ - rowsPut_);
    if (count <= 0)
        return true;
    if (!encoder_->Rows(*sink_, rows, count, stride)) {
        Fail(EncoderFailure());
        return false;
    }
    rowsPut_ += count;
    if (!ReportTenths()) {
        Fail("保存を中止しました。", true);
        return false;
    }
    return true;
}

bool PictureWriter::PutPicture(const uint8_t* top, size_t stride)
{
    // Refused once any PutRows call has put rows, because the whole picture starts at row 0.
    if (Failed() || rowsPut_ != 0)
        return false;
    bool stopped = false;
    const bool ok = encoder_->Picture(*sink_, top, height_, stride, [&](int rows) {
        // The encoder passes the number of rows done so far, which ReportTenths turns into
        // progress.
        rowsPut_ = rows;
        stopped = !ReportTenths();
        return !stopped;
    });
    // The stop is tested first, so a cancelled save reports cancelled even though the encoder also
    // returned false.
    if (stopped)
        Fail("保存を中止しました。", true);
    else if (!ok)
        Fail(EncoderFailure());
    else
        rowsPut_ = height_;
    return !Failed();
}

bool RowEncoder::Picture(SaveSink& sink, const uint8_t* top, int rows, size_t stride, const RowsDone& done)
{
    for (int y = 0; y < rows; y += kRowsPerBatch) {
        const int count = std::min(kRowsPerBatch, rows - y);
        // done receives the running total, for example 128 after the second batch.
        if (!Rows(sink, top + stride * size_t(y), count, stride) || !done(y + count))
            return false;
    }
    return true;
}

SaveResult PictureWriter::Finish()
{
    if (Failed())
        return result_;
    // A short picture is refused, and Fail drops the sink without committing it.
    if (rowsPut_ != height_) {
        Fail("画像の途中までしか渡されなかったため、保存しませんでした。");
        return result_;
    }
    if (!encoder_->End(*sink_)) {
        Fail(encoder_->Error().empty() ? sink_->ErrorText() : encoder_->Error());
        return result_;
    }
    encoder_.reset();
    if (!sink_->Commit()) {
        Fail(sink_->ErrorText());
        return result_;
    }
    sink_.reset();
    result_.ok = true;
    // The return value is ignored because the file is already in place.
    if (progress_)
        progress_(100, 100);
    return result_;
}

SaveResult SavePicture(
    const std::string& path, const Bitmap& bitmap, const SaveOptions& options, const platform::Progress& progress)
{
    PictureWriter writer(path, bitmap.Width(), bitmap.Height(), bitmap.BytesPerPixel(), options, progress);
    // PutPicture is skipped after a refusal; Finish then returns the stored reason.
    if (!writer.Failed())
        writer.PutPicture(bitmap.Data(), size_t(bitmap.Stride()));
    return writer.Finish();
}

} // namespace imaging

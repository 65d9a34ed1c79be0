// PNG: 8-bit RGB, not interlaced, each row filtered by the filter that gives
// the smallest sum of absolute differences (the usual heuristic; none at
// level 0, where nothing is compressed), the resolution as pHYs, then iCCP,
// eXIf and the text chunks (tEXt) before the pixels. The filtered rows
// are compressed in blocks of about 2 MB, each a piece of one zlib stream
// (raw deflate that may reach back into the block before, ended on a byte
// boundary), so that two blocks can be compressed at once: the caller's
// thread compresses every other block while a helper thread compresses the
// one before. Each block goes out as one IDAT chunk, in order.

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <zlib.h>

#include "imaging/SaveEncoders.h"

namespace imaging {

namespace {

constexpr size_t kBlockBytes = 2 << 20;
constexpr size_t kWindow = 32768;

void PutBigEndian(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

// A chunk: length, type, data, CRC of type and data.
std::vector<uint8_t> Chunk(const char* type, const uint8_t* data, size_t size)
{
    std::vector<uint8_t> c;
    c.reserve(size + 12);
    PutBigEndian(c, uint32_t(size));
    c.insert(c.end(), type, type + 4);
    c.insert(c.end(), data, data + size);
    PutBigEndian(c, uint32_t(crc32(crc32(0, nullptr, 0), c.data() + 4, uInt(size + 4))));
    return c;
}

// The row filtered by one of the five filters (0 none, 1 left, 2 above,
// 3 their mean, 4 Paeth). `row` and `above` have three zero bytes before
// them, so the first pixel's left and upper-left neighbours read as 0 without
// a test; every loop runs on whole vectors.
void ApplyFilter(int type, const uint8_t* row, const uint8_t* above, size_t n, uint8_t* out)
{
    switch (type) {
    case 0:
        std::memcpy(out, row, n);
        break;
    case 1:
        for (size_t i = 0; i < n; ++i)
            out[i] = uint8_t(row[i] - row[i - 3]);
        break;
    case 2:
        for (size_t i = 0; i < n; ++i)
            out[i] = uint8_t(row[i] - above[i]);
        break;
    case 3:
        for (size_t i = 0; i < n; ++i)
            out[i] = uint8_t(row[i] - (unsigned(row[i - 3]) + above[i]) / 2);
        break;
    default:
        for (size_t i = 0; i < n; ++i) {
            const int a = row[i - 3], b = above[i], c = above[i - 3];
            // |p - a|, |p - b|, |p - c| for the estimate p = a + b - c.
            const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
            out[i] = uint8_t(row[i] - (pa <= pb && pa <= pc ? a : pb <= pc ? b : c));
        }
        break;
    }
}

// The sum of the bytes read as signed numbers, without their signs.
uint32_t Cost(const uint8_t* bytes, size_t n)
{
    uint32_t cost = 0;
    for (size_t i = 0; i < n; ++i)
        cost += bytes[i] < 128 ? bytes[i] : 256u - bytes[i];
    return cost;
}

// Filters one row of `n` bytes (3 a pixel) against the row above into out[0]
// (the filter type) and out[1 .. n], by the filter whose bytes have the
// smallest cost; `row` and `above` as for ApplyFilter.
void FilterRow(const uint8_t* row, const uint8_t* above, size_t n, uint8_t* out, std::vector<uint8_t>& trial)
{
    trial.resize(n);
    uint32_t best = UINT32_MAX;
    for (int type = 0; type < 5; ++type) {
        ApplyFilter(type, row, above, n, trial.data());
        if (const uint32_t cost = Cost(trial.data(), n); cost < best) {
            best = cost;
            out[0] = uint8_t(type);
            std::memcpy(out + 1, trial.data(), n);
        }
    }
}

// One block of filtered rows and, once compressed, its piece of the stream.
struct Block {
    std::vector<uint8_t> raw;
    std::vector<uint8_t> dictionary; // the last bytes of the block before
    bool last = false;
    std::vector<uint8_t> packed;
    uLong adler = 1;
    bool ok = false;
};

void Compress(Block& b, int level)
{
    z_stream z {};
    b.ok = false;
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return;
    if (!b.dictionary.empty())
        deflateSetDictionary(&z, b.dictionary.data(), uInt(b.dictionary.size()));
    b.packed.resize(deflateBound(&z, uLong(b.raw.size())) + 16);
    z.next_in = b.raw.data();
    z.avail_in = uInt(b.raw.size());
    z.next_out = b.packed.data();
    z.avail_out = uInt(b.packed.size());
    // A sync flush ends the piece on a byte boundary without ending the stream.
    const int result = deflate(&z, b.last ? Z_FINISH : Z_SYNC_FLUSH);
    b.ok = (b.last ? result == Z_STREAM_END : result == Z_OK) && z.avail_in == 0;
    b.packed.erase(b.packed.end() - ptrdiff_t(z.avail_out), b.packed.end()); // what deflate left unused
    deflateEnd(&z);
    b.adler = adler32(1, b.raw.data(), uInt(b.raw.size()));
}

// Compresses handed-over blocks on its own thread, one at a time.
class Helper {
public:
    explicit Helper(int level)
        : level_(level)
        , thread_([this] { Run(); })
    {
    }
    ~Helper()
    {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
    }
    void Start(Block& b)
    {
        std::lock_guard lock(mutex_);
        job_ = &b;
        done_ = false;
        wake_.notify_all();
    }
    void Wait()
    {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return done_; });
    }

private:
    void Run()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return quit_ || job_; });
            if (quit_)
                return;
            Block* b = job_;
            lock.unlock();
            Compress(*b, level_);
            lock.lock();
            job_ = nullptr;
            done_ = true;
            wake_.notify_all();
        }
    }
    int level_;
    std::mutex mutex_;
    std::condition_variable wake_;
    Block* job_ = nullptr;
    bool done_ = true;
    bool quit_ = false;
    std::jthread thread_;
};

class PngEncoder final : public RowEncoder {
public:
    explicit PngEncoder(const EncodeSpec& spec)
        : spec_(spec)
        , rowBytes_(size_t(spec.width) * 3)
        , above_(rowBytes_ + kLead, 0)
        , row_(rowBytes_ + kLead, 0)
    {
        rowsPerBlock_ = std::max<size_t>(1, kBlockBytes / (rowBytes_ + 1));
        if (spec.threads > 1)
            helper_.emplace(spec.pngLevel);
    }
    ~PngEncoder() override
    {
        if (helper_ && handedOver_)
            helper_->Wait();
    }

    bool Begin(SaveSink& sink) override
    {
        static const uint8_t signature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
        std::vector<uint8_t> head(signature, signature + 8);
        std::vector<uint8_t> data;
        PutBigEndian(data, uint32_t(spec_.width));
        PutBigEndian(data, uint32_t(spec_.height));
        data.insert(data.end(), { 8, 2, 0, 0, 0 }); // 8-bit RGB, deflate, adaptive filters, no interlace
        Append(head, Chunk("IHDR", data.data(), data.size()));
        data.clear();
        PutBigEndian(data, PixelsPerMetre(spec_.dotsPerInch));
        PutBigEndian(data, PixelsPerMetre(spec_.dotsPerInch));
        data.push_back(1); // per metre
        Append(head, Chunk("pHYs", data.data(), data.size()));
        if (!spec_.iccProfile.empty()) {
            static const char name[] = "ICC profile";
            data.assign(name, name + sizeof name); // with its terminating 0
            data.push_back(0); // deflate
            uLongf size = compressBound(uLong(spec_.iccProfile.size()));
            const size_t at = data.size();
            data.resize(at + size);
            if (compress2(data.data() + at, &size, spec_.iccProfile.data(), uLong(spec_.iccProfile.size()), 9)
                != Z_OK) {
                error_ = "ICC プロファイルを PNG に書き込めませんでした。";
                return false;
            }
            data.resize(at + size);
            Append(head, Chunk("iCCP", data.data(), data.size()));
        }
        if (!spec_.exif.empty())
            Append(head, Chunk("eXIf", spec_.exif.data(), spec_.exif.size()));
        for (const PngText& t : spec_.pngTexts) {
            data.assign(t.key.begin(), t.key.end());
            data.push_back(0);
            data.insert(data.end(), t.text.begin(), t.text.end());
            Append(head, Chunk("tEXt", data.data(), data.size()));
        }
        return sink.Put(head.data(), head.size());
    }

    bool Rows(SaveSink& sink, const uint8_t* rows, int count, size_t stride) override
    {
        for (int i = 0; i < count; ++i) {
            CopyRgbRow(rows + stride * size_t(i), spec_.bytesPerPixel, row_.data() + kLead, spec_.width);
            Block& b = Filling();
            const size_t at = b.raw.size();
            b.raw.resize(at + 1 + rowBytes_);
            if (spec_.pngLevel == 0) {
                // Stored, not compressed: a filter would only cost time.
                b.raw[at] = 0;
                std::memcpy(b.raw.data() + at + 1, row_.data() + kLead, rowBytes_);
            } else {
                FilterRow(row_.data() + kLead, above_.data() + kLead, rowBytes_, b.raw.data() + at, trial_);
            }
            std::swap(row_, above_);
            ++rowsDone_;
            if (b.raw.size() / (rowBytes_ + 1) == rowsPerBlock_ && rowsDone_ < spec_.height && !Hand(sink, false))
                return false;
        }
        return true;
    }

    bool End(SaveSink& sink) override
    {
        if (!Hand(sink, true) || !Settle(sink))
            return false;
        // The stream's checksum in a last IDAT chunk of its own, then the end.
        const uint8_t check[4]
            = { uint8_t(adler_ >> 24), uint8_t(adler_ >> 16), uint8_t(adler_ >> 8), uint8_t(adler_) };
        const auto last = Chunk("IDAT", check, sizeof check), end = Chunk("IEND", check, 0);
        return sink.Put(last.data(), last.size()) && sink.Put(end.data(), end.size());
    }

private:
    static void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes)
    {
        to.insert(to.end(), bytes.begin(), bytes.end());
    }
    Block& Filling() { return blocks_[filling_]; }

    // The filled block is compressed: by the helper when it is free and this
    // is not the last block, otherwise here, after which both pieces go out.
    bool Hand(SaveSink& sink, bool last)
    {
        Block& b = Filling();
        b.last = last;
        Block& next = blocks_[1 - filling_];
        const size_t keep = std::min(kWindow, b.raw.size());
        if (helper_ && !last && !handedOver_) {
            helper_->Start(b);
            handedOver_ = true;
            next.dictionary.assign(b.raw.end() - ptrdiff_t(keep), b.raw.end());
            next.raw.clear();
            filling_ = 1 - filling_;
            return true;
        }
        Compress(b, spec_.pngLevel);
        const std::vector<uint8_t> dictionary(b.raw.end() - ptrdiff_t(keep), b.raw.end());
        if (!Settle(sink) || !Emit(sink, b))
            return false;
        b.raw.clear();
        b.dictionary = dictionary;
        return true;
    }

    // Writes the helper's block, when there is one, which comes before ours.
    bool Settle(SaveSink& sink)
    {
        if (!handedOver_)
            return true;
        helper_->Wait();
        handedOver_ = false;
        Block& theirs = blocks_[1 - filling_];
        const bool ok = Emit(sink, theirs);
        theirs.raw.clear();
        return ok;
    }

    bool Emit(SaveSink& sink, Block& b)
    {
        if (!b.ok) {
            error_ = "PNG の圧縮に失敗しました。";
            return false;
        }
        adler_ = started_ ? adler32_combine(adler_, b.adler, z_off_t(b.raw.size())) : b.adler;
        std::vector<uint8_t> data;
        if (!started_) {
            // The zlib header: deflate with a 32 KB window, the level's flag, a valid check.
            const unsigned level = spec_.pngLevel < 2 ? 0 : spec_.pngLevel < 6 ? 1 : spec_.pngLevel == 6 ? 2 : 3;
            const unsigned cmf = 0x78, flg = level << 6;
            data = { uint8_t(cmf), uint8_t(flg + (31 - (cmf * 256 + flg) % 31) % 31) };
            started_ = true;
        }
        data.insert(data.end(), b.packed.begin(), b.packed.end());
        const auto chunk = Chunk("IDAT", data.data(), data.size());
        return sink.Put(chunk.data(), chunk.size());
    }

    EncodeSpec spec_;
    size_t rowBytes_;
    size_t rowsPerBlock_ = 1;
    static constexpr size_t kLead = 3; // zero bytes before each row: the first pixel's left neighbour
    std::vector<uint8_t> above_, row_, trial_;
    int rowsDone_ = 0;
    Block blocks_[2];
    int filling_ = 0;
    bool handedOver_ = false;
    bool started_ = false;
    uLong adler_ = 1;
    std::optional<Helper> helper_;
};

} // namespace

std::unique_ptr<RowEncoder> MakePngEncoder(const EncodeSpec& spec)
{
    return std::make_unique<PngEncoder>(spec);
}

} // namespace imaging

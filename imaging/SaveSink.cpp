/*
 * Collects output bytes in a buffer of up to 1 MiB and hands them to the file object in large
 * writes. Blocks of 1 MiB or more, and positioned writes, go straight to the file. The first
 * failed write sets `failed_`, after which every `Put` and `PutAt` returns false. `Commit` writes
 * out what is buffered before committing the file, and `ErrorText` turns the file's error code
 * into a message.
 */
#include <cerrno>
#include <cstring>

#include "imaging/SaveEncoders.h"

namespace imaging {

namespace {

constexpr size_t kBufferBytes = 1 << 20;

} // namespace

SaveSink::SaveSink(const std::string& target, std::optional<unsigned> mode, bool durable)
    : file_(target, mode)
{
    file_.SetDurable(durable);
    // The buffer never grows past kBufferBytes, so reserving once keeps the inserts from
    // reallocating.
    buffer_.reserve(kBufferBytes);
}

bool SaveSink::Drain()
{
    if (!buffer_.empty() && !failed_)
        failed_ = !file_.Write(buffer_.data(), buffer_.size());
    // The buffer is cleared even after a failure, so unwritten bytes are dropped.
    buffer_.clear();
    return !failed_;
}

bool SaveSink::Put(const void* data, size_t size)
{
    if (failed_ || !file_.Ok())
        return false;
    // For example, with 900 KB buffered a 200 KB put first writes those 900 KB out. The buffer is
    // therefore always empty when the direct write below runs, so bytes stay in order.
    if (buffer_.size() + size > kBufferBytes && !Drain())
        return false;
    if (size >= kBufferBytes)
        return !(failed_ = !file_.Write(data, size));
    const auto* bytes = static_cast<const uint8_t*>(data);
    buffer_.insert(buffer_.end(), bytes, bytes + size);
    return true;
}

bool SaveSink::PutAt(const void* data, size_t size, uint64_t offset)
{
    if (failed_ || !file_.Ok())
        return false;
    return !(failed_ = !file_.WriteAt(data, size, offset));
}

bool SaveSink::Commit()
{
    return Drain() && file_.Commit();
}

std::string SaveSink::ErrorText() const
{
    switch (file_.ErrorCode()) {
    // A failure without an error code gets the generic message.
    case 0:
        return "ファイルを書き込めませんでした。";
    case ENOSPC:
        return "ディスクの空き容量が足りません。";
    case EDQUOT:
        return "ディスクの使用量の上限を超えました。";
    case EROFS:
        return "読み取り専用のファイルシステムには保存できません。";
    case EACCES:
    case EPERM:
        return "書き込みが許可されていません。";
    case EIO:
        return "ディスクの読み書きでエラーが起きました。";
    case EFBIG:
        return "ファイルが大きすぎます。";
    default:
        return "ファイルを書き込めませんでした（" + std::string(std::strerror(file_.ErrorCode())) + "）。";
    }
}

} // namespace imaging

#include "processing/DarkFrame.h"

#include "imaging/BitmapTransform.h"
#include "imaging/LoadPicture.h"
#include "platform/PathName.h"

namespace processing {

bool TurnDarkFrame(imaging::Bitmap& dark, const PhotoTurn& turn, int width, int height)
{
    const bool quarter = turn.rotation % 2 != 0;
    const bool fitsAsIs = dark.Width() == width && dark.Height() == height;
    const bool fitsTurned = quarter ? dark.Height() == width && dark.Width() == height : fitsAsIs;
    if (fitsAsIs && !fitsTurned)
        return false;
    return imaging::OrientBitmap(dark, ((turn.rotation % 4) + 4) % 4, turn.flipped, turn.mirrored);
}

Result LoadDarkFrame(const std::string& path, const PhotoTurn& turn, int width, int height, imaging::Bitmap& dark)
{
    if (path.empty())
        return Failure("ノイズ画像ファイルを指定してください。");
    std::string reason;
    if (!imaging::LoadPicture(path, dark, {}, &reason))
        return Failure(platform::FileNameOf(path) + " の読み込みに失敗しました。\n" + reason);
    TurnDarkFrame(dark, turn, width, height);
    if (dark.Width() != width || dark.Height() != height) {
        dark = imaging::Bitmap();
        return Failure(kResolutionMismatchText);
    }
    return {};
}

} // namespace processing

#include "analysis/ui/ChartSave.h"

#include "imaging/Bitmap.h"
#include "imaging/SavePicture.h"

namespace {

imaging::Bitmap BitmapOf(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    imaging::Bitmap bitmap(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uint8_t* out = bitmap.Row(y);
        for (int x = 0; x < rgb.width(); ++x, out += 3) {
            out[0] = uint8_t(qBlue(in[x]));
            out[1] = uint8_t(qGreen(in[x]));
            out[2] = uint8_t(qRed(in[x]));
        }
    }
    return bitmap;
}

} // namespace

bool SaveChartImage(const QImage& image, const std::string& path, TChartFormat format, std::string& error)
{
    imaging::SaveOptions options; // 72 dots per inch, JPEG quality 90
    options.format = format;
    const imaging::SaveResult saved = imaging::SavePicture(path, BitmapOf(image), options);
    if (!saved.Ok())
        error = saved.error;
    return saved.Ok();
}

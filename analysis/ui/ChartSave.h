#pragma once
// Saving a chart picture as JPEG, TIFF, PCX, PNG or BMP at 72 dots per inch,
// through the one picture writer (imaging::SavePicture): the file is written
// whole beside the target and renamed into place, so a failed save leaves an
// existing file as it was.

#include <QImage>
#include <optional>
#include <string>

#include "imaging/SavePicture.h"

// Jpeg, Tiff, Pcx, Png or Bmp.
using TChartFormat = imaging::SaveFormat;

// The format a file name's extension stands for (".jpg"/".jpeg"/".jpe",
// ".tif"/".tiff", ".pcx", ".png", ".bmp"/".dib", any case); none for other names.
inline std::optional<TChartFormat> ChartFormatOfName(const std::string& path)
{
    return imaging::SaveFormatOfPath(path);
}

// False with the reason in `error`.
bool SaveChartImage(const QImage& image, const std::string& path, TChartFormat format, std::string& error);

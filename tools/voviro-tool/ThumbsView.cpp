#include "tools/voviro-tool/ThumbsView.h"

#ifdef VOVIRO_TOOL_WITH_QT
#include <QFont>

#include "analysis/ui/ChartSave.h"
#include "catalogue/CellLayout.h"
#include "catalogue/ui/MakeThumbnailCanvas.h"
#include "tools/voviro-tool/QtApp.h"
#endif

namespace voviro_tool {

#ifdef VOVIRO_TOOL_WITH_QT

bool CellDrawingAvailable()
{
    return true;
}

bool SaveCellPng(
    const std::string& path, const catalogue::TImageCache& record, const imaging::Bitmap* thumbnail, int viewType)
{
    EnsureQtApp();
    const auto size = catalogue::CellSizeOf(viewType);
    if (!size)
        return false;
    QFont font;
    font.setPixelSize(12);
    const QImage cell = ComposeThumbnailCell(
        size->width, size->height, thumbnail, kThumbStyleStandard, viewType, false, record, font);
    std::string error; // the one picture writer, as for every picture the programs save
    return !cell.isNull() && SaveChartImage(cell, path, TChartFormat::Png, error);
}

#else

bool CellDrawingAvailable()
{
    return false;
}

bool SaveCellPng(const std::string&, const catalogue::TImageCache&, const imaging::Bitmap*, int)
{
    return false;
}

#endif

} // namespace voviro_tool

#include "imaging/ui/SavePictureDialogs.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/ui/DialogButtons.h"
#include "platform/ui/PathText.h"

namespace {

constexpr const char* kSaveFilters[] = {
    "JPEG Bitmap (JPG) (*.jpg)",
    "TIFF Bitmap (TIF) (*.tif)",
    "PaintBrush (PCX) (*.pcx)",
    "Portable Network Graphics (PNG) (*.png)",
    "Windows Bitmap (BMP) (*.bmp)",
};

} // namespace

QStringList SavePictureFilters()
{
    QStringList filters;
    for (const char* filter : kSaveFilters)
        filters << QString::fromUtf8(filter);
    return filters;
}

void PrepareSavePictureDialog(QFileDialog& dialog, const QString& folder)
{
    dialog.setWindowTitle(QStringLiteral("名前を付けて保存"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = SavePictureFilters();
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.front());
    dialog.setDefaultSuffix(QStringLiteral("jpg"));
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
}

std::string ChosenSavePath(const QFileDialog& dialog)
{
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? std::string() : imaging::WithSaveExtension(NativePath(files.front()));
}

TSaveOptionsDialog::TSaveOptionsDialog(imaging::SaveFormat format, const imaging::SaveOptions& start, QWidget* parent)
    : QDialog(parent)
    , start_(start)
{
    setWindowTitle(QStringLiteral("保存オプション"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Quality = new QSpinBox(this);
    Quality->setRange(1, 100);
    Quality->setValue(start.jpegQuality);
    Quality->setEnabled(format == imaging::SaveFormat::Jpeg);
    form->addRow(QStringLiteral("JPEG 品質"), Quality);
    Resolution = new QSpinBox(this);
    Resolution->setRange(1, 65535);
    Resolution->setValue(start.dotsPerInch > 0 ? start.dotsPerInch : 72);
    Resolution->setSuffix(QStringLiteral(" dpi"));
    form->addRow(QStringLiteral("解像度"), Resolution);
    layout->addLayout(form);
    AddOkCancelButtons(this, layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

imaging::SaveOptions TSaveOptionsDialog::Options() const
{
    imaging::SaveOptions options = start_;
    options.jpegQuality = Quality->value();
    options.dotsPerInch = Resolution->value();
    return options;
}

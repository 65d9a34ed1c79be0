// The frame of the processing dialog and its two filter pages (noise
// reduction against a dark frame, near-pixel blur); the geometry pages are in
// ImageProcessGeometry.cpp.
#include "processing/ui/ImageProcessDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "platform/ui/DialogButtons.h"

namespace {

// The dark frame's browse filter: every picture kind the loader reads.
constexpr const char* kNoiseFileFilters[] = {
    "すべてのファイル (*.tif *.tiff *.jpg *.jpeg *.jpe *.pcx *.bmp *.dib *.rle *.png)",
    "TIFF Bitmap (TIF;TIFF) (*.tif *.tiff)",
    "JPEG Bitmap (JPG;JPEG;JPE) (*.jpg *.jpeg *.jpe)",
    "PaintBrush (PCX) (*.pcx)",
    "Windows Bitmap (BMP;DIB;RLE) (*.bmp *.dib *.rle)",
    "Portable Network Graphics (PNG) (*.png)",
};

// A horizontal track bar with its position shown beside it.
QSlider* TrackBar(int maximum, int position, QGridLayout* grid, int row, QWidget* parent)
{
    // Above a maximum of 50, ticks and page steps are 16 apart; otherwise they are 1 and 2. So the
    // 0–255 threshold bar pages by 16 and the 0–20 strength bar pages by 2.
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(0, maximum);
    slider->setValue(position);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(maximum > 50 ? 16 : 1);
    slider->setPageStep(maximum > 50 ? 16 : 2);
    auto* shown = new QLabel(QString::number(position), parent);
    // Wide enough for four digits, so the label keeps its width as the value grows from 8 to 255.
    shown->setMinimumWidth(shown->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
    shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label is the connection's context, so the lambda is disconnected when the label is
    // destroyed.
    QObject::connect(slider, &QSlider::valueChanged, shown, [shown](int v) { shown->setNum(v); });
    grid->addWidget(slider, row, 1);
    grid->addWidget(shown, row, 2);
    return slider;
}

} // namespace

// The widest explanation kept to one line; longer ones wrap.
constexpr int kOneLineExplanationWidth = 520;

QLabel* TImageProcessDialog::Explanation(const char* text, QWidget* parent)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setWordWrap(true);
    label->setFrameShape(QFrame::StyledPanel);
    label->setMargin(6);
    // A one-sentence explanation keeps to one line: word wrap would break it
    // before its last characters at the width the layout first offers.
    const int oneLine = label->fontMetrics().horizontalAdvance(label->text())
        + 2 * (label->margin() + label->frameWidth()) + label->fontMetrics().averageCharWidth();
    // Example: with text 400 px wide, margin 6, frame width 1 and an average character of 12, the
    // width is 400 + 14 + 12 = 426, which becomes the minimum width. Anything over 520 gets no
    // minimum and wraps.
    if (oneLine <= kOneLineExplanationWidth)
        label->setMinimumWidth(oneLine);
    return label;
}

TImageProcessDialog::TImageProcessDialog(QWidget* parent)
    : QDialog(parent)
{
    auto* layout = new QVBoxLayout(this);
    // A stacked widget rather than tabs: only the page picked by a Show…Page call is meant to be
    // seen.
    Pages = new QStackedWidget(this);
    ElTabSheet1 = BuildNoisePage();
    ElTabSheet2 = BuildAspectPage();
    ElTabSheet3 = BuildBlurPage();
    ElTabSheet4 = BuildResizePage();
    // All four pages are built and stacked here; ShowPage later takes out the ones not shown.
    for (QWidget* page : { ElTabSheet1, ElTabSheet2, ElTabSheet3, ElTabSheet4 })
        Pages->addWidget(page);
    layout->addWidget(Pages);
    // The dialog's size follows its layout's size hint, which ShowPage shrinks to a single page.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

TImageProcessDialog::~TImageProcessDialog() = default;

void TImageProcessDialog::ShowPage(QWidget* page, const QString& caption)
{
    // A dialog serves one command: the other pages leave the stack (hidden,
    // still owned), so that the dialog takes the size of the page shown.
    for (QWidget* other : { ElTabSheet1, ElTabSheet2, ElTabSheet3, ElTabSheet4 })
        if (other != page)
            Pages->removeWidget(other);
    // A page taken out by an earlier ShowPage is put back, so the dialog can switch pages more
    // than once.
    if (Pages->indexOf(page) < 0)
        Pages->addWidget(page);
    Pages->setCurrentWidget(page);
    setWindowTitle(caption);
    // Resizes the dialog after the stack has changed.
    adjustSize();
}

QWidget* TImageProcessDialog::BuildNoisePage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Explanation("　ノイズ画像を利用することにより、長時間露光時のCCDノイズを除去します。"
                                  "処理には同じサイズの同じカメラにより作成したノイズ画像ファイルが必要です。",
        page));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("ノイズ画像ファイル"), page), 0, 0);
    auto* fileRow = new QHBoxLayout;
    FileEdit = new QLineEdit(page);
    FileEdit->setMinimumWidth(260);
    FileButton = new QPushButton(QStringLiteral("参照"), page);
    // Enter in the file edit does not run the browse button.
    FileButton->setAutoDefault(false);
    connect(FileButton, &QPushButton::clicked, this, &TImageProcessDialog::BrowseClick);
    fileRow->addWidget(FileEdit, 1);
    fileRow->addWidget(FileButton);
    grid->addLayout(fileRow, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("ノイズ閾値"), page), 1, 0);
    ElTrackBar1 = TrackBar(255, 8, grid, 1, page);
    layout->addLayout(grid);
    layout->addStretch(1);
    // Each page adds its own buttons to its own layout, since only one page is shown at a time.
    AddOkCancelButtons(this, layout);
    return page;
}

QWidget* TImageProcessDialog::BuildBlurPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(
        Explanation("　RGB各色において、近接する画素と一定以下の違いのない画素のみにぼかし処理を行います。"
                    "結果として、同じ色領域のノイズが軽減されます。",
            page));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("処理強度"), page), 0, 0);
    // Strength runs from 0 to 20 and starts at 8; the labels below mark the slider's two ends.
    Value = TrackBar(20, 8, grid, 0, page);
    auto* ends = new QHBoxLayout;
    ends->addWidget(new QLabel(QStringLiteral("弱"), page));
    ends->addStretch(1);
    ends->addWidget(new QLabel(QStringLiteral("強"), page));
    grid->addLayout(ends, 1, 1);
    // Keeps the slider column at least 260 px wide, the same as the noise page's file edit.
    grid->setColumnMinimumWidth(1, 260);
    layout->addLayout(grid);
    layout->addStretch(1);
    AddOkCancelButtons(this, layout);
    return page;
}

void TImageProcessDialog::ShowNoisePage()
{
    ShowPage(ElTabSheet1, QStringLiteral("長時間露光ノイズ除去"));
}

void TImageProcessDialog::ShowBlurPage()
{
    ShowPage(ElTabSheet3, QStringLiteral("近似画素ぼかし"));
}

void TImageProcessDialog::BrowseClick()
{
    QStringList filters;
    for (const char* filter : kNoiseFileFilters)
        filters << QString::fromUtf8(filter);
    const QFileInfo current(FileEdit->text());
    QFileDialog dialog(this, QStringLiteral("ノイズファイルを開く"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    // With a path already typed, the file dialog opens in its folder with that file selected;
    // otherwise it keeps its own starting folder.
    if (!FileEdit->text().isEmpty()) {
        dialog.setDirectory(current.absolutePath());
        dialog.selectFile(current.fileName());
    }
    // Tests set RunFileDialog to answer without a modal loop; otherwise exec decides.
    const bool chosen = RunFileDialog ? RunFileDialog(dialog) : dialog.exec() == QDialog::Accepted;
    // Cancel, or no selection, leaves the typed path unchanged.
    if (chosen && !dialog.selectedFiles().isEmpty())
        FileEdit->setText(dialog.selectedFiles().front());
}

QString TImageProcessDialog::NoiseFile() const
{
    // The path as typed or browsed; it is not checked here.
    return FileEdit->text();
}

int TImageProcessDialog::Threshold() const
{
    return ElTrackBar1->value();
}

int TImageProcessDialog::Strength() const
{
    return Value->value();
}

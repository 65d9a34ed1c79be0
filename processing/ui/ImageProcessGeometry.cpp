// The geometry pages of the processing dialog: fixed-aspect trimming with its
// schematic preview, and resizing with the coupled percent, width and height.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "platform/ui/DialogButtons.h"
#include "processing/ui/ImageProcessDialog.h"

namespace {

// The constants are read as QRgb; fromRgb ignores their alpha byte, so each colour is opaque.
QColor Rgb(uint32_t rgb)
{
    return QColor::fromRgb(static_cast<QRgb>(rgb));
}

QRect ToQRect(const processing::PixelRect& r)
{
    // Left and Top become the corner and Width and Height keep their meaning, so right() is Left +
    // Width - 1.
    return { r.Left, r.Top, r.Width, r.Height };
}

// A filled box with a one-pixel outline on its own edge pixels.
void DrawBox(QPainter& painter, const QRect& box, const QBrush& fill, const QColor& outline)
{
    painter.fillRect(box, fill);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws a QRect one pixel past its right and bottom edges, so the rect is
    // shrunk by one first. For example, a 100 × 60 box gets its outline on columns 0 and 99 and
    // rows 0 and 59, inside the fill.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
}

QSpinBox* SpinEdit(int minimum, int maximum, const char* unit, QGridLayout* grid, int row, QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    spin->setRange(minimum, maximum);
    spin->setSingleStep(10);
    spin->setAlignment(Qt::AlignRight);
    spin->setMinimumWidth(90);
    grid->addWidget(spin, row, 2);
    grid->addWidget(new QLabel(QString::fromUtf8(unit), parent), row, 3);
    return spin;
}

} // namespace

QWidget* TImageProcessDialog::BuildAspectPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Explanation("　アスペクト比(縦横比)を指定して画像をトリミングします。　", page));
    auto* row = new QHBoxLayout;
    PreImage = new QLabel(page);
    // Fixed at the preview size, so the label matches the pixmap that DrawPreRect paints.
    PreImage->setFixedSize(processing::kPreviewWidth, processing::kPreviewHeight);
    row->addWidget(PreImage);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("入力画像"), page), 0, 0);
    input = new QLabel(page);
    grid->addWidget(input, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("アスペクト比"), page), 1, 0);
    SelAspect = new QComboBox(page);
    for (std::string_view item : processing::kAspectItems)
        SelAspect->addItem(QString::fromUtf8(item.data(), qsizetype(item.size())));
    // No ratio is chosen until ShowAspectPage sets the default with the signal blocked.
    SelAspect->setCurrentIndex(-1);
    grid->addWidget(SelAspect, 1, 1);
    isTate = new QCheckBox(QStringLiteral("縦長"), page);
    grid->addWidget(isTate, 2, 1);
    grid->setRowStretch(3, 1);
    row->addLayout(grid, 1);
    layout->addLayout(row);
    // Both the list and the portrait box only redraw; neither changes width_ or height_.
    connect(SelAspect, &QComboBox::currentIndexChanged, this, [this] { SelAspectChange(); });
    connect(isTate, &QCheckBox::clicked, this, [this] { SelAspectChange(); });
    AddOkCancelButtons(this, layout);
    return page;
}

void TImageProcessDialog::ShowAspectPage(int width, int height)
{
    width_ = width;
    height_ = height;
    input->setText(QString::fromStdString(processing::InputSizeText(width, height)));
    // Set before the list, so the first preview is drawn in the starting orientation.
    isTate->setChecked(processing::PortraitAtStart(width, height));
    ShowPage(ElTabSheet2, QStringLiteral("アスペクト比固定トリミング"));
    {
        // The blocker keeps the index change from drawing; the single SelAspectChange below draws
        // whether or not the index was already the default.
        const QSignalBlocker quiet(SelAspect);
        SelAspect->setCurrentIndex(processing::kDefaultAspect);
    }
    SelAspectChange();
}

void TImageProcessDialog::SelAspectChange()
{
    // When AspectRatioOf gives no ratio for the index, the preview keeps its last picture.
    if (const auto ratio = processing::AspectRatioOf(SelAspect->currentIndex(), isTate->isChecked()))
        DrawPreRect(ratio->Width, ratio->Height);
}

void TImageProcessDialog::DrawPreRect(int a, int b)
{
    QPixmap preview(processing::kPreviewWidth, processing::kPreviewHeight);
    preview.fill(Rgb(processing::kPreviewBackground));
    // The geometry uses the picture size stored by the Show…Page call; a box that comes back empty
    // is not drawn.
    const processing::TrimPreview boxes = processing::TrimPreviewGeometry(width_, height_, { a, b });
    {
        // The painter is scoped so that it ends before setPixmap uses the pixmap.
        QPainter painter(&preview);
        if (boxes.Picture)
            DrawBox(painter, ToQRect(*boxes.Picture), Rgb(processing::kPictureBoxFill),
                Rgb(processing::kPictureBoxOutline));
        if (boxes.Trim)
            DrawBox(painter, ToQRect(*boxes.Trim), QBrush(Rgb(processing::kTrimBoxHatch), Qt::BDiagPattern),
                Rgb(processing::kTrimBoxOutline));
    }
    PreImage->setPixmap(preview);
}

processing::TrimParams TImageProcessDialog::Trim() const
{
    return { SelAspect->currentIndex(), isTate->isChecked() };
}

QWidget* TImageProcessDialog::BuildResizePage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Explanation("画像の拡大/縮小を行います。", page));
    auto* grid = new QGridLayout;
    ElRadioButton1 = new QRadioButton(QStringLiteral("比率で指定"), page);
    ElRadioButton2 = new QRadioButton(QStringLiteral("サイズで指定"), page);
    // They show how the size was last entered; the spin edits set them.
    for (QRadioButton* radio : { ElRadioButton1, ElRadioButton2 })
        radio->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(ElRadioButton1, 0, 0, 1, 2);
    ElSpinEdit3 = SpinEdit(
        processing::ResizeSpins::kPercentMinimum, processing::ResizeSpins::kPercentMaximum, "%", grid, 0, page);
    grid->addWidget(ElRadioButton2, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("幅"), page), 2, 1);
    // 5000 is only a starting maximum; ShowResizePage replaces it with the ResizeSpins size
    // maximum for the picture.
    ElSpinEdit1 = SpinEdit(processing::ResizeSpins::kSizeMinimum, 5000, "ピクセル", grid, 2, page);
    grid->addWidget(new QLabel(QStringLiteral("高さ"), page), 3, 1);
    ElSpinEdit2 = SpinEdit(processing::ResizeSpins::kSizeMinimum, 5000, "ピクセル", grid, 3, page);
    grid->addWidget(new QLabel(QStringLiteral("アルゴリズム"), page), 4, 0, 1, 2);
    ElAdvancedComboBox1 = new QComboBox(page);
    for (int i = 0; i < imaging::kResampleFilterCount; ++i) {
        // The list keeps the filters in index order from 0 to kResampleFilterCount - 1, so Resize
        // can map the current index back with ResampleFilterOfIndex.
        const std::string_view name = imaging::ResampleFilterName(*imaging::ResampleFilterOfIndex(i));
        ElAdvancedComboBox1->addItem(QString::fromUtf8(name.data(), qsizetype(name.size())));
    }
    grid->addWidget(ElAdvancedComboBox1, 4, 2, 1, 2);
    grid->setColumnMinimumWidth(0, 16);
    layout->addLayout(grid);
    const TOkCancelButtons buttons = AddOkCancelButtons(this, layout);
    ElGraphicButton7 = buttons.ok;
    // Stays disabled until ShowResizePage lets ResizeSpins decide through ShowSpins.
    ElGraphicButton7->setEnabled(false);
    // Enter in a spin edit acts on its release (eventFilter), never through a
    // default button on the press.
    for (QPushButton* button : { buttons.ok, buttons.cancel }) {
        button->setDefault(false);
        button->setAutoDefault(false);
    }
    // Set before the handlers are connected and before spins_ exists, so no coupling runs.
    ElSpinEdit3->setValue(100);
    connect(ElSpinEdit1, &QSpinBox::valueChanged, this, &TImageProcessDialog::ElSpinEdit1Change);
    connect(ElSpinEdit2, &QSpinBox::valueChanged, this, &TImageProcessDialog::ElSpinEdit2Change);
    connect(ElSpinEdit3, &QSpinBox::valueChanged, this, &TImageProcessDialog::ElSpinEdit3Change);
    for (QSpinBox* spin : { ElSpinEdit1, ElSpinEdit2, ElSpinEdit3 })
        spin->installEventFilter(this);
    return page;
}

void TImageProcessDialog::ShowResizePage(int width, int height)
{
    width_ = width;
    height_ = height;
    // A fresh ResizeSpins holds the coupled state for this picture size; the handlers do nothing
    // until it exists.
    spins_.emplace(width, height);
    // The maxima are set before ShowSpins, so its setValue calls are not clamped to the starting
    // 5000.
    ElSpinEdit1->setMaximum(spins_->SizeMaximum());
    ElSpinEdit2->setMaximum(spins_->SizeMaximum());
    ShowSpins();
    ElAdvancedComboBox1->setCurrentIndex(static_cast<int>(processing::kDefaultResizeFilter));
    ShowPage(ElTabSheet4, QStringLiteral("拡大縮小"));
    ElSpinEdit3->setFocus();
}

void TImageProcessDialog::ShowSpins()
{
    // The edits are set without their change signals: no handler runs inside another.
    const QSignalBlocker quiet1(ElSpinEdit1), quiet2(ElSpinEdit2), quiet3(ElSpinEdit3);
    ElSpinEdit1->setValue(spins_->Width());
    ElSpinEdit2->setValue(spins_->Height());
    ElSpinEdit3->setValue(spins_->Percent());
    (spins_->ByRatio() ? ElRadioButton1 : ElRadioButton2)->setChecked(true);
    // OK follows the ResizeSpins verdict on the current values; eventFilter's Enter checks the
    // same enabled state.
    ElGraphicButton7->setEnabled(spins_->OkEnabled());
}

void TImageProcessDialog::ElSpinEdit1Change(int width)
{
    if (!spins_)
        return;
    // WidthChanged updates the coupled state. ShowSpins then writes all three edits back with
    // their signals blocked, so this echo does not run these handlers again.
    spins_->WidthChanged(width);
    ShowSpins();
}

void TImageProcessDialog::ElSpinEdit2Change(int height)
{
    if (!spins_)
        return;
    spins_->HeightChanged(height);
    ShowSpins();
}

void TImageProcessDialog::ElSpinEdit3Change(int percent)
{
    if (!spins_)
        return;
    spins_->PercentChanged(percent);
    ShowSpins();
}

processing::ResizeParams TImageProcessDialog::Resize() const
{
    processing::ResizeParams params;
    // Width and height are read from the edits, which ShowSpins keeps equal to the coupled state.
    params.Width = ElSpinEdit1->value();
    params.Height = ElSpinEdit2->value();
    params.Filter = imaging::ResampleFilterOfIndex(ElAdvancedComboBox1->currentIndex())
                        .value_or(processing::kDefaultResizeFilter);
    return params;
}

bool TImageProcessDialog::IsSpinEdit(QObject* object) const
{
    // Walks up the parents, so a child of a spin edit, such as its text field, counts as the spin
    // edit.
    for (QObject* o = object; o; o = o->parent())
        if (o == ElSpinEdit1 || o == ElSpinEdit2 || o == ElSpinEdit3)
            return true;
    return false;
}

void TImageProcessDialog::keyPressEvent(QKeyEvent* event)
{
    // Enter pressed in a spin edit only finishes its text; the release may close the dialog.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Outside the spin edits, Enter keeps QDialog's own handling.
    if (enter && IsSpinEdit(focusWidget())) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TImageProcessDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease && IsSpinEdit(watched)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Only a first release with OK enabled accepts. A repeat, or a release while OK is
        // disabled, passes on and leaves the dialog open.
        if (enter && !key->isAutoRepeat() && ElGraphicButton7->isEnabled()) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

/*
 * Builds the correction dialog's two pages and its buttons, and keeps the small preview, the tone
 * curves and the live preview in step with the six sliders. Each slider's valueChanged runs
 * SliderChanged, which sets the check box from the slider value and then calls Button1Click.
 * Button1Click corrects previewSource_ into sampled_, shows it, redraws the curves and, once
 * StartLivePreview has made live_, hands the same parameters to it. Clearing a check box moves its
 * slider back to neutral, which takes the same path. Enter is acted on at its release.
 */
#include "processing/ui/ImageAdjustment.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>
#include <utility>

#include "processing/ui/CorrectionLivePreview.h"

namespace {

constexpr int kSampleWidth = 177, kSampleHeight = 133;
constexpr int kCurvesWidth = 177, kCurvesHeight = 81;

QSlider* NewSlider(QWidget* parent)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(0, processing::kSliderMaximum);
    slider->setValue(processing::kSliderNeutral);
    slider->setPageStep(10);
    slider->setMinimumWidth(180);
    return slider;
}

QPushButton* NewButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    // No default button: Enter is taken on its release (keyReleaseEvent).
    button->setAutoDefault(false);
    return button;
}

bool IsEnter(const QKeyEvent* event)
{
    // Only the keypad modifier is masked off, so Enter on either key counts, but Shift+Enter or
    // Ctrl+Enter does not.
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

TImageAdjustment::TImageAdjustment(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("画像補正"));
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a fixed dialog border
    Pages = new QTabWidget(this);
    layout->addWidget(Pages);

    auto* level = new QWidget(Pages);
    auto* levelLayout = new QHBoxLayout(level);
    auto* grid = new QGridLayout;
    const QString captions[6] = { QStringLiteral("ガンマ補正"), QStringLiteral("コントラスト"),
        QStringLiteral("明るさ補正"), QStringLiteral("赤(R)"), QStringLiteral("緑(G)"), QStringLiteral("青(B)") };
    // The numbers in the check box and slider names do not follow the rows; these tables pair them
    // row by row, in the same order as Controls and Sliders.
    QCheckBox** checks[6] = { &ElCheckBox1, &ElCheckBox6, &ElCheckBox5, &ElCheckBox2, &ElCheckBox3, &ElCheckBox4 };
    QSlider** sliders[6] = { &ElTrackBar1, &ElTrackBar6, &ElTrackBar2, &ElTrackBar3, &ElTrackBar4, &ElTrackBar5 };
    for (int row = 0; row < 6; ++row) {
        *checks[row] = new QCheckBox(captions[row], level);
        *sliders[row] = NewSlider(level);
        grid->addWidget(*checks[row], row, 0);
        grid->addWidget(*sliders[row], row, 1);
    }
    levelLayout->addLayout(grid);
    auto* pictures = new QVBoxLayout;
    sample = new QLabel(level);
    sample->setFixedSize(kSampleWidth, kSampleHeight);
    sample->setAlignment(Qt::AlignCenter);
    sample->setFrameShape(QFrame::StyledPanel);
    Image1 = new QLabel(level);
    Image1->setFixedSize(kCurvesWidth, kCurvesHeight);
    Image1->setFrameShape(QFrame::StyledPanel);
    pictures->addWidget(sample);
    pictures->addWidget(Image1);
    pictures->addStretch(1);
    levelLayout->addLayout(pictures);
    Pages->addTab(level, QStringLiteral("レベル補正"));

    auto* options = new QWidget(Pages);
    auto* optionsLayout = new QVBoxLayout(options);
    direct = new QCheckBox(QStringLiteral("JPEG YCbCr->RGB クリッピングを行わない"), options);
    direct->setChecked(true);
    DirectNote = new QLabel(options);
    DirectNote->setWordWrap(true);
    DirectNote->hide();
    optionsLayout->addWidget(direct);
    optionsLayout->addWidget(DirectNote);
    optionsLayout->addStretch(1);
    Pages->addTab(options, QStringLiteral("処理指定"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OkButton = NewButton(QStringLiteral("&OK"), this);
    CancelButton = NewButton(QStringLiteral("キャンセル(&C)"), this);
    ApplyButton = NewButton(QStringLiteral("適用(&G)"), this);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(ApplyButton);
    layout->addLayout(buttons);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    // Apply closes the dialog with the same accepted result as OK.
    connect(ApplyButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    for (const Control& control : Controls()) {
        // The Control is captured by value, so each lambda keeps its own pair of pointers after
        // the array from Controls is gone.
        connect(control.slider, &QSlider::valueChanged, this, [this, control] { SliderChanged(control); });
        connect(control.check, &QCheckBox::clicked, this, [this, control] { CheckClicked(control); });
    }
    // Draws the neutral curves at once, before any source or live preview is set.
    Button1Click();
}

TImageAdjustment::~TImageAdjustment() = default;

std::array<TImageAdjustment::Control, 6> TImageAdjustment::Controls() const
{
    return { Control { ElCheckBox1, ElTrackBar1 }, Control { ElCheckBox6, ElTrackBar6 },
        Control { ElCheckBox5, ElTrackBar2 }, Control { ElCheckBox2, ElTrackBar3 },
        Control { ElCheckBox3, ElTrackBar4 }, Control { ElCheckBox4, ElTrackBar5 } };
}

void TImageAdjustment::SetDirectUse(DirectUse use)
{
    directUse_ = use;
    // The box keeps its checked state while disabled; Direct still reports false unless the use is
    // Available.
    direct->setEnabled(use == DirectUse::Available);
    if (use == DirectUse::NotJpeg)
        DirectNote->setText(QStringLiteral("JPEG ファイルではないため、表示中の画像を補正します。"));
    else if (use == DirectUse::Changed)
        DirectNote->setText(
            QStringLiteral("表示中の画像はファイルの画像から変更されているため、表示中の画像を補正します。"));
    DirectNote->setVisible(use != DirectUse::Available);
}

bool TImageAdjustment::Direct() const
{
    return directUse_ == DirectUse::Available && direct->isChecked();
}

void TImageAdjustment::SetPreviewSource(imaging::Bitmap picture)
{
    previewSource_ = std::move(picture);
    Button1Click();
}

void TImageAdjustment::StartLivePreview(IPictureEditor& editor)
{
    if (live_)
        return;
    live_ = std::make_unique<TCorrectionLivePreview>(editor);
    // If Start returns without starting (empty source or failed correction), live_ still exists,
    // but its Request, Flush and Stop do nothing.
    live_->Start(Params());
}

void TImageAdjustment::FlushLivePreview()
{
    if (live_)
        live_->Flush();
}

void TImageAdjustment::StopLivePreview()
{
    if (live_)
        live_->Stop();
}

processing::CorrectionSliders TImageAdjustment::Sliders() const
{
    processing::CorrectionSliders s;
    s.Gamma = ElTrackBar1->value();
    s.Contrast = ElTrackBar6->value();
    s.Brightness = ElTrackBar2->value();
    s.Red = ElTrackBar3->value();
    s.Green = ElTrackBar4->value();
    s.Blue = ElTrackBar5->value();
    return s;
}

void TImageAdjustment::SliderChanged(const Control& control)
{
    // The box's state is worked out from the slider value by SliderChecked, which overrides
    // whatever the click set.
    control.check->setChecked(processing::SliderChecked(control.slider->value()));
    Button1Click();
}

void TImageAdjustment::CheckClicked(const Control& control)
{
    // Clearing the box of a moved slider resets the slider, and its valueChanged then runs
    // SliderChanged. Checking a box, or clearing one whose slider is already neutral, only works
    // out the box again from the slider.
    if (!control.check->isChecked() && control.slider->value() != processing::kSliderNeutral) {
        control.slider->setValue(processing::kSliderNeutral); // runs SliderChanged
        return;
    }
    SliderChanged(control);
}

void TImageAdjustment::Button1Click()
{
    const processing::CorrectionParams params = Params();
    // On failure the old sample is cleared, so SamplePicture does not keep a picture made from
    // earlier parameters.
    if (processing::Correct(previewSource_, sampled_, params)) {
        // The QImage wraps the bytes of sampled_ with its stride; fromImage gives the pixmap its
        // own pixels, so later changes to sampled_ do not touch it.
        const QImage image(
            sampled_.Data(), sampled_.Width(), sampled_.Height(), sampled_.Stride(), QImage::Format_BGR888);
        sample->setPixmap(QPixmap::fromImage(image));
    } else {
        sampled_.Clear();
        sample->clear();
    }
    DrawCurves(params);
    if (live_)
        live_->Request(params);
}

void TImageAdjustment::DrawCurves(const processing::CorrectionParams& params)
{
    QPixmap plot(kCurvesWidth, kCurvesHeight);
    plot.fill(Qt::white);
    QPainter painter(&plot);
    // The points already come in the plot's pixel coordinates; curve c is drawn in colour c of
    // kCurveColours.
    const auto curves = processing::ToneCurvePoints(params, kCurvesWidth, kCurvesHeight);
    for (size_t c = 0; c < curves.size(); ++c) {
        QPolygon line;
        for (const processing::CurvePoint& p : curves[c])
            line << QPoint(p.X, p.Y);
        painter.setPen(QColor::fromRgb(processing::kCurveColours[c]));
        painter.drawPolyline(line);
    }
    painter.end();
    Image1->setPixmap(plot);
}

void TImageAdjustment::keyPressEvent(QKeyEvent* event)
{
    if (IsEnter(event)) {
        // An auto-repeat press keeps the earlier state, so only a real first press arms the
        // release; a held Enter whose first press went elsewhere delivers only repeats here and
        // never arms it.
        enterPressed_ = !event->isAutoRepeat() || enterPressed_;
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TImageAdjustment::keyReleaseEvent(QKeyEvent* event)
{
    if (!IsEnter(event) || event->isAutoRepeat()) {
        QDialog::keyReleaseEvent(event);
        return;
    }
    event->accept();
    // The flag is cleared whatever follows, so one press closes the dialog or clicks a button at
    // most once.
    if (!std::exchange(enterPressed_, false))
        return;
    // With a button focused, Enter clicks it (Cancel rejects); with focus anywhere else, Enter
    // accepts.
    if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
        button->click();
    else
        accept();
}

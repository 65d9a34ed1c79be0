// The image correction dialog and its command: the sliders and their check
// boxes, the small preview and the live preview on the picture, Cancel that
// leaves the picture as it was, OK that shows the correction as a view of the
// unchanged photo, and the correction from a JPEG file's own samples.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QSlider>
#include <gtest/gtest.h>

#include "analysis/ViewModes.h"
#include "app/MainActions.h"
#include "app/MainForm.h"
#include "app/PictureOnScreen.h"
#include "catalogue/ui/ResizeDrawGrid.h"
#include "imaging/BitmapTransform.h"
#include "imaging/ImageIO.h"
#include "processing/CorrectionDirect.h"
#include "processing/ui/ImageAdjustment.h"
#include "support/JpegWriter.h"
#include "support/TestSupport.h"
#include "ui/UiTestSupport.h"

namespace {

// 32 × 24 samples: a ramp of grey, and a bright band whose red lies above 255
// (Y 250, Cr 200 gives 350.9), which the normal decode clips to a flat 255.
std::vector<uint8_t> HighlightJpeg()
{
    return testimaging::YccJpeg(32, 24, [](int x, int y, uint8_t* ycc) {
        const bool band = y >= 16;
        ycc[0] = band ? uint8_t(236 + x % 16) : uint8_t(x * 8);
        ycc[1] = 128;
        ycc[2] = band ? 200 : 128;
    });
}

imaging::Bitmap Corrected(const imaging::Bitmap& picture, const processing::CorrectionParams& params)
{
    imaging::Bitmap out;
    EXPECT_TRUE(processing::Correct(picture, out, params));
    return out;
}

// The sliders in the table's order: gamma, contrast, brightness, red, green, blue.
std::array<QSlider*, 6> Sliders(TImageAdjustment& d)
{
    return { d.ElTrackBar1, d.ElTrackBar6, d.ElTrackBar2, d.ElTrackBar3, d.ElTrackBar4, d.ElTrackBar5 };
}
std::array<QCheckBox*, 6> Checks(TImageAdjustment& d)
{
    return { d.ElCheckBox1, d.ElCheckBox6, d.ElCheckBox5, d.ElCheckBox2, d.ElCheckBox3, d.ElCheckBox4 };
}

class ImageAdjustmentTest : public uitest::FolderWindowTest {
protected:
    void SetUp() override
    {
        uitest::FolderWindowTest::SetUp();
        testsupport::WriteFile(photos.Folder() + "a.jpg", HighlightJpeg());
        imaging::Bitmap grey(30, 20);
        grey.Fill(90, 140, 200);
        ASSERT_TRUE(imaging::SaveBmpFile(photos.Folder() + "b.bmp", grey));
        ShowWindow();
    }
    void Open(int index)
    {
        form->SelectFile(index);
        form->Open1Click(form->DrawGrid1);
        ASSERT_FALSE(form->Picture->Empty());
        photo = form->Picture->Source();
    }
    // Runs the command; `answer` moves the dialog's controls and gives OK (true) or Cancel.
    void Run(const std::function<bool(TImageAdjustment&)>& answer)
    {
        form->RunDialog = [&](QDialog& dialog) {
            auto& adjustment = dynamic_cast<TImageAdjustment&>(dialog);
            return answer(adjustment);
        };
        form->aaa1Click();
        form->RunDialog = nullptr;
    }
    TPictureOnScreen& Picture() { return *form->Picture; }

    imaging::Bitmap photo;
};

} // namespace

TEST(ImageAdjustmentDialog, ChecksFollowTheirSlidersAndAClearedCheckSendsItsSliderHome)
{
    uitest::EnsureApp();
    TImageAdjustment dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("画像補正"));
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        QSlider* slider = Sliders(dialog)[i];
        QCheckBox* check = Checks(dialog)[i];
        EXPECT_EQ(slider->value(), 50);
        EXPECT_FALSE(check->isChecked());
        slider->setValue(49);
        EXPECT_TRUE(check->isChecked());
        slider->setValue(50);
        EXPECT_FALSE(check->isChecked());
        check->click(); // checked by hand at 50: cleared again
        EXPECT_FALSE(check->isChecked());
        EXPECT_EQ(slider->value(), 50);
        slider->setValue(80);
        check->click(); // cleared: the slider goes home
        EXPECT_FALSE(check->isChecked());
        EXPECT_EQ(slider->value(), 50);
    }
    // The parameters as the sliders give them.
    dialog.ElTrackBar1->setValue(0);
    dialog.ElTrackBar6->setValue(75);
    dialog.ElTrackBar2->setValue(60);
    dialog.ElTrackBar3->setValue(45);
    dialog.ElTrackBar5->setValue(100);
    EXPECT_EQ(dialog.Params(), (processing::CorrectionParams { 10, -5, 0, 50, 0.01, 0.5 }));
}

TEST(ImageAdjustmentDialog, EveryMoveCorrectsTheSmallPictureAndDrawsTheCurves)
{
    uitest::EnsureApp();
    TImageAdjustment dialog;
    imaging::Bitmap small(16, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            for (int c = 0; c < 3; ++c)
                small.Row(y)[3 * x + c] = uint8_t(x * 16 + y + c * 20);
    const imaging::Bitmap kept = small;
    dialog.SetPreviewSource(small);
    for (const int brightness : { 50, 60, 20 }) {
        dialog.ElTrackBar2->setValue(brightness);
        EXPECT_EQ(dialog.SamplePicture(), Corrected(kept, dialog.Params())) << brightness;
        ASSERT_FALSE(dialog.Image1->pixmap().isNull());
        // The red curve passes (0, H − 1 − rnd(e × H / 260)) on the plot's white.
        const QImage plot = dialog.Image1->pixmap().toImage();
        const auto curves = processing::ToneCurvePoints(dialog.Params(), plot.width(), plot.height());
        const processing::CurvePoint p = curves[2][128]; // blue, drawn last
        EXPECT_EQ(plot.pixelColor(p.X, p.Y), QColor(Qt::blue)) << brightness;
    }
}

TEST(ImageAdjustmentDialog, EnterClosesWithOkOnlyWhenPressedAndLetGoHere)
{
    uitest::EnsureApp();
    TImageAdjustment dialog;
    dialog.show();
    dialog.ElTrackBar2->setFocus();
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dialog.ElTrackBar2, &release); // the Enter that opened the dialog elsewhere
    EXPECT_TRUE(dialog.isVisible());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dialog.ElTrackBar2, &press);
    EXPECT_TRUE(dialog.isVisible()); // not on the press
    QApplication::sendEvent(dialog.ElTrackBar2, &release);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ImageAdjustmentTest, ThePreviewFollowsTheSlidersAndCancelLeavesThePictureAsItWas)
{
    Open(0);
    const imaging::Bitmap before = Picture().Displayed();
    Run([&](TImageAdjustment& d) {
        // At the defaults the picture already shows the default gamma step.
        d.FlushLivePreview();
        EXPECT_EQ(Picture().Displayed(), Corrected(photo, d.Params()));
        for (const int position : { 30, 31, 70 }) {
            d.ElTrackBar2->setValue(position);
            d.ElTrackBar6->setValue(100 - position);
        }
        d.FlushLivePreview();
        EXPECT_EQ(Picture().Displayed(), Corrected(photo, d.Params()));
        EXPECT_EQ(Picture().Source(), photo);
        EXPECT_TRUE(Picture().Previewing());
        return false;
    });
    EXPECT_EQ(Picture().Displayed(), before);
    EXPECT_EQ(Picture().Source(), photo);
    EXPECT_FALSE(Picture().Previewing());
    EXPECT_EQ(Picture().Mode(), analysis::kModeAllChannels);
}

TEST_F(ImageAdjustmentTest, OkShowsTheCorrectionAsAViewOfTheUnchangedPhoto)
{
    Open(1); // a BMP file: the correction works on the picture shown
    processing::CorrectionParams params;
    Run([&](TImageAdjustment& d) {
        EXPECT_FALSE(d.direct->isEnabled());
        EXPECT_FALSE(d.DirectNote->isHidden());
        d.ElTrackBar2->setValue(62);
        params = d.Params();
        return true;
    });
    EXPECT_EQ(Picture().Displayed(), Corrected(photo, params));
    EXPECT_EQ(Picture().Source(), photo);
    EXPECT_EQ(Picture().Mode(), analysis::kModeCorrection);
    EXPECT_FALSE(form->Actions->CHANNEL_ALL->isChecked());
    // The next view starts from the uncorrected photo.
    form->Actions->CHANNEL_ALL->trigger();
    EXPECT_EQ(Picture().Displayed(), photo);
}

TEST_F(ImageAdjustmentTest, DirectCorrectionBringsBackClippedHighlightsOfTheFileAsShown)
{
    Open(0);
    form->Rolate_90Plus(); // shown turned: the samples are turned the same way
    photo = Picture().Source();
    ASSERT_EQ(photo.Width(), 24);
    const std::string path = photos.Folder() + "a.jpg";
    for (const bool direct : { true, false }) {
        SCOPED_TRACE(direct);
        processing::CorrectionParams params;
        Run([&](TImageAdjustment& d) {
            EXPECT_TRUE(d.direct->isEnabled());
            d.direct->setChecked(direct);
            d.ElTrackBar2->setValue(0); // B = −50
            d.ElTrackBar6->setValue(25); // z = −0.5
            params = d.Params();
            return true;
        });
        imaging::Bitmap expected;
        if (direct) {
            ASSERT_EQ(processing::CorrectFromJpegYcc(path, { 1, false, false }, 24, 32, params, expected),
                processing::DirectCorrection::Done);
        } else {
            expected = Corrected(photo, params);
        }
        EXPECT_EQ(Picture().Displayed(), expected);
        // The band's red (337 and 352 in the samples, 255 in the normal decode)
        // differs between two of its pixels only when the file's own samples were used.
        const imaging::Bitmap& shown = Picture().Displayed();
        EXPECT_EQ(shown.Row(0)[2] != shown.Row(15)[2], direct);
        form->Actions->CHANNEL_ALL->trigger();
    }
}

TEST_F(ImageAdjustmentTest, AChangedPictureOrAFileWithoutSamplesIsCorrectedAsShown)
{
    // A greyscale JPEG has no Y, Cb, Cr samples: the picture shown is corrected, and the status bar says so.
    testsupport::WriteFile(photos.Folder() + "c.jpg",
        testimaging::EncodeJpeg(20, 10, [](int x, int, uint8_t* g) { *g = uint8_t(x * 12); }, { JCS_GRAYSCALE }));
    form->FolderOpen(QString::fromStdString(photos.Folder()), true);
    uitest::WaitForThumbnails(*form);
    Open(2);
    processing::CorrectionParams params;
    const auto brighter = [&](TImageAdjustment& d) {
        d.ElTrackBar2->setValue(70);
        params = d.Params();
        return true;
    };
    Run(brighter);
    EXPECT_EQ(Picture().Displayed(), Corrected(photo, params));
    EXPECT_TRUE(form->StatusBarIn->text().contains(QStringLiteral("YCbCr")));

    // A JPEG whose picture a command has changed: `direct` is offered no more.
    Open(0);
    imaging::Bitmap changed = photo;
    changed.Row(3)[5] = 1;
    Picture().ReplaceSource(changed);
    Run([&](TImageAdjustment& d) {
        EXPECT_FALSE(d.direct->isEnabled());
        EXPECT_FALSE(d.Direct());
        return brighter(d);
    });
    EXPECT_EQ(Picture().Displayed(), Corrected(changed, params));
}

// The image-processing commands in the window: each one's dialog page, the
// result made the new source through the picture owner (the views hear of
// it), Cancel changing nothing, the dark frame's errors; the processing
// dialog's couplings; saving with its format taken from the name.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/MainActions.h"
#include "app/MainForm.h"
#include "app/PictureOnScreen.h"
#include "imaging/ImageIO.h"
#include "imaging/LoadPicture.h"
#include "imaging/PictureMetadata.h"
#include "imaging/ui/SavePictureDialogs.h"
#include "processing/NearPixelBlur.h"
#include "processing/NoiseReduction.h"
#include "processing/ProcessResult.h"
#include "processing/Resize.h"
#include "processing/Trim.h"
#include "processing/ui/ImageProcessDialog.h"
#include "support/ColourTestSupport.h"
#include "support/JpegFixtures.h"
#include "support/TestSupport.h"
#include "ui/UiTestSupport.h"

namespace {

// A photo whose neighbouring pixels differ by a little, so the blur has work.
imaging::Bitmap Photo(int width, int height)
{
    // Each pixel takes three bytes, so pixel x starts at byte 3 * x of its row; the 24 passed here
    // is the bit depth that gives that layout.
    imaging::Bitmap b(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = b.Row(y) + 3 * x;
            // The moduli keep each channel inside a narrow band just above its base: 60–64,
            // 120–123 and 200–205. No value can overflow a uint8_t, and neighbours differ by only
            // a few levels. At x = 1, y = 1 the pixel is 60 + 10 % 5 = 60, then 120 + 3 % 4 = 123,
            // then 200 + 1 % 6 = 201.
            p[0] = uint8_t(60 + (x * 7 + y * 3) % 5);
            p[1] = uint8_t(120 + (x + y * 2) % 4);
            p[2] = uint8_t(200 + (x * y) % 6);
        }
    return b;
}

// Black with a few hot pixels.
imaging::Bitmap DarkFrame(int width, int height)
{
    imaging::Bitmap b(width, height, 24);
    // The frame is filled black first, so the only non-zero bytes are the ones the loop below
    // sets.
    b.Fill(0, 0, 0);
    for (const auto& [x, y] : { std::pair { 10, 10 }, { 20, 5 }, { 30, 25 } })
        b.Row(y)[3 * x + 1] = 200;
    return b;
}

// With VOVIRO_SCREENSHOT_DIR set (run under xvfb-run to look at them), the dialogs are saved there as PNG.
void Shoot(QWidget& widget, const char* name)
{
    // Without the variable, nothing is shown or written, so ordinary runs stay headless.
    if (const char* dir = std::getenv("VOVIRO_SCREENSHOT_DIR")) {
        widget.show();
        // Five short event passes of up to 20 ms each let the freshly shown widget lay out and
        // paint before grab() copies it.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        widget.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name)));
    }
}

// Each test gets a window already showing a 40×30 photo. Its dialogs are answered by the answer
// member and its error messages are collected rather than shown.
class ProcessingCommands : public uitest::WindowTest {
protected:
    void SetUp() override
    {
        uitest::WindowTest::SetUp();
        // The photo is written to the folder before the form exists, so opening the first photo
        // finds a.bmp.
        photo = Photo(40, 30);
        ASSERT_TRUE(imaging::SaveBmpFile(photos.Folder() + "a.bmp", photo));
        form = std::make_unique<TForm1>();
        // The recording view hears of every new source, so views.edited counts how often the
        // picture changed.
        form->AddCurrentFileView(&views);
        form->ShowError = [this](const QString& text) { errors.push_back(text.toStdString()); };
        // Dialogs are never shown modally. With no answer set, every dialog counts as Cancel.
        form->RunDialog = [this](QDialog& dialog) { return answer ? answer(dialog) : false; };
        uitest::OpenFirstPhoto(*form, photos.Folder());
        // The BMP round trip must give back the exact bitmap, since later checks compare whole
        // bitmaps against photo.
        ASSERT_EQ(form->Picture->Source(), photo);
    }
    void TearDown() override
    {
        // The form is destroyed before the base class tears down the test environment.
        form.reset();
        uitest::WindowTest::TearDown();
    }

    testsupport::TempDir photos;
    imaging::Bitmap photo;
    uitest::RecordingView views;
    // The form is owned through a unique_ptr so TearDown can destroy it at a chosen point.
    std::unique_ptr<TForm1> form;
    std::vector<std::string> errors;
    // Answers the window's dialogs; false is Cancel.
    std::function<bool(QDialog&)> answer;
};

// Answers the processing dialog: checks the page and caption, sets the values, then OK or Cancel.
std::function<bool(QDialog&)> ProcessAnswer(
    QWidget* TImageProcessDialog::*page, const char* caption, std::function<void(TImageProcessDialog&)> set, bool ok)
{
    // Captures by value because the returned function is stored in answer and called after
    // ProcessAnswer has returned.
    return [=](QDialog& dialog) {
        auto* process = qobject_cast<TImageProcessDialog*>(&dialog);
        // If the window opened some other dialog, the expectation fails and false is returned.
        // That answer is a Cancel, so the command leaves the picture alone.
        EXPECT_TRUE(process);
        if (!process)
            return false;
        // The page is named by a pointer to member, so one helper serves all four pages.
        EXPECT_EQ(process->Pages->currentWidget(), process->*page);
        EXPECT_EQ(process->windowTitle(), QString::fromUtf8(caption));
        set(*process);
        return ok;
    };
}

} // namespace

TEST_F(ProcessingCommands, EachCommandMakesItsResultTheNewSourceAndCancelChangesNothing)
{
    // The dark frame is saved for the dialog's file edit and rebuilt in memory below to compute
    // the expected result directly.
    const std::string darkPath = photos.Folder() + "dark.bmp";
    ASSERT_TRUE(imaging::SaveBmpFile(darkPath, DarkFrame(40, 30)));
    const imaging::Bitmap dark = DarkFrame(40, 30);
    imaging::Bitmap blurred, trimmed, resized, cleaned;
    // Each expected bitmap comes from calling the processing function with the parameters the
    // dialog should hand over. That is blur strength 8, the dialog's default; trim ratio index 0,
    // landscape; 50 % of 40×30, which is 20×15, with list entry 5, Lanczos3; and the dark frame
    // with level 8.
    ASSERT_TRUE(processing::NearPixelBlur(photo, blurred, { 8 }).Ok());
    ASSERT_TRUE(processing::Trim(photo, trimmed, { 0, false }));
    ASSERT_TRUE(processing::Resize(photo, resized, { 20, 15, imaging::ResampleFilter::Lanczos3 }));
    ASSERT_TRUE(processing::NoiseReduction(photo, cleaned, { &dark, 8 }).Ok());
    // Without these guards, a blur or noise reduction that returned its input would pass
    // unnoticed, because the photo itself would match.
    ASSERT_NE(blurred, photo);
    ASSERT_NE(cleaned, photo);

    const struct {
        QAction* TMainActions::*entry;
        QWidget* TImageProcessDialog::*page;
        const char* caption;
        std::function<void(TImageProcessDialog&)> set;
        // A reference to one of the local bitmaps above, so the table copies no pixels.
        const imaging::Bitmap& expected;
    } cases[] = {
        { &TMainActions::N57, &TImageProcessDialog::ElTabSheet3, "近似画素ぼかし",
            [](TImageProcessDialog& d) { EXPECT_EQ(d.Value->value(), 8); }, blurred },
        { &TMainActions::N56, &TImageProcessDialog::ElTabSheet2, "アスペクト比固定トリミング",
            [](TImageProcessDialog& d) { d.SelAspect->setCurrentIndex(0); }, trimmed },
        { &TMainActions::N65, &TImageProcessDialog::ElTabSheet4, "拡大縮小",
            [](TImageProcessDialog& d) {
                d.ElSpinEdit3->setValue(50);
                d.ElAdvancedComboBox1->setCurrentIndex(5);
            },
            resized },
        { &TMainActions::NoiseReduction, &TImageProcessDialog::ElTabSheet1, "長時間露光ノイズ除去",
            [&](TImageProcessDialog& d) {
                EXPECT_EQ(d.ElTrackBar1->value(), 8);
                d.FileEdit->setText(QString::fromStdString(darkPath));
            },
            cleaned },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // Actions is a smart pointer, so the pointer to member is applied to the raw object from
        // get().
        QAction* entry = form->Actions.get()->*c.entry;
        ASSERT_TRUE(entry->isEnabled());
        // The count is taken per case because the view's edits accumulate over the whole loop.
        const size_t editsBefore = views.edited.size();
        // Cancel is tried first. The same page checks run, but the source and the edit count must
        // stay as they were.
        answer = ProcessAnswer(c.page, c.caption, c.set, false);
        entry->trigger();
        EXPECT_EQ(form->Picture->Source(), photo) << "cancelled";
        EXPECT_EQ(views.edited.size(), editsBefore);

        answer = ProcessAnswer(c.page, c.caption, c.set, true);
        entry->trigger();
        // Both the stored source and the displayed picture must be the processed result, and the
        // views must have heard of it exactly once.
        EXPECT_EQ(form->Picture->Source(), c.expected);
        EXPECT_EQ(form->Picture->Displayed(), c.expected);
        EXPECT_EQ(views.edited.size(), editsBefore + 1) << "the histogram panel follows";
        // The task label is empty again once the command has finished.
        EXPECT_EQ(form->TaskLabel->text(), QString());
        // Back to the photo for the next command.
        form->Open1Click();
        ASSERT_EQ(form->Picture->Source(), photo);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(ProcessingCommands, AFilterFromAChannelViewWorksOnThePhotoItself)
{
    // The red channel view makes the displayed picture differ from the photo while the source
    // stays the photo.
    form->Actions->CHANNEL_R->trigger();
    ASSERT_NE(form->Picture->Displayed(), photo);
    // The empty setter accepts the dialog's default strength of 8.
    answer = ProcessAnswer(
        &TImageProcessDialog::ElTabSheet3, "近似画素ぼかし", [](TImageProcessDialog&) {}, true);
    form->Actions->N57->trigger();
    imaging::Bitmap blurred;
    // The expected blur is computed from the photo, not from the red view, so the filter must read
    // the source.
    processing::NearPixelBlur(photo, blurred, { 8 });
    EXPECT_EQ(form->Picture->Source(), blurred);
    // After the filter, the view is back in all-channel mode.
    EXPECT_EQ(form->Picture->Mode(), analysis::kModeAllChannels);
}

TEST_F(ProcessingCommands, ADarkFrameThatCannotServeIsToldAndNothingChanges)
{
    // The three cases are a 30×20 frame against the 40×30 photo, a .jpg file whose bytes are text,
    // and a path that does not exist.
    ASSERT_TRUE(imaging::SaveBmpFile(photos.Folder() + "small.bmp", DarkFrame(30, 20)));
    testsupport::WriteFile(photos.Folder() + "broken.jpg", std::string("not a picture"));
    const struct {
        std::string file;
        std::string said;
    } cases[] = {
        { photos.Folder() + "small.bmp", processing::kResolutionMismatchText },
        { photos.Folder() + "broken.jpg", "broken.jpg" },
        { photos.Folder() + "missing.bmp", "missing.bmp" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        errors.clear();
        answer = ProcessAnswer(
            &TImageProcessDialog::ElTabSheet1, "長時間露光ノイズ除去",
            [&](TImageProcessDialog& d) { d.FileEdit->setText(QString::fromStdString(c.file)); }, true);
        form->Actions->NoiseReduction->trigger();
        // Each failure produces exactly one message: the mismatch text for the wrong size, and the
        // file's name for the other two.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.said), std::string::npos) << errors[0];
        EXPECT_EQ(form->Picture->Source(), photo);
        // views.edited is never cleared in this loop, so it has to stay empty through all three
        // cases.
        EXPECT_TRUE(views.edited.empty());
    }
}

TEST(ProcessDialog, ResizeSpinEditsAreCoupledAndOkFollowsItsRule)
{
    // The dialog is built on its own, without a window, so only a QApplication is needed.
    uitest::EnsureApp();
    TImageProcessDialog dialog;
    // The page opens at the picture's size, 100 % and by ratio, with OK disabled.
    dialog.ShowResizePage(1280, 960);
    EXPECT_EQ(dialog.ElSpinEdit1->value(), 1280);
    EXPECT_EQ(dialog.ElSpinEdit2->value(), 960);
    EXPECT_EQ(dialog.ElSpinEdit3->value(), 100);
    EXPECT_TRUE(dialog.ElRadioButton1->isChecked());
    EXPECT_FALSE(dialog.ElGraphicButton7->isEnabled());
    EXPECT_EQ(dialog.ElAdvancedComboBox1->currentText(), QStringLiteral("BSpline"));
    QStringList filters;
    for (int i = 0; i < dialog.ElAdvancedComboBox1->count(); ++i)
        filters << dialog.ElAdvancedComboBox1->itemText(i);
    // The list order fixes the indices: entry 4 is BSpline, the default, and entry 5 is Lanczos3,
    // chosen in the first test.
    EXPECT_EQ(filters.join('|'), QStringLiteral("なし|Triangle|Hermite|Bell|BSpline|Lanczos3|Mitchell"));

    // Each step sets one edit and then checks all three edits, the mode buttons and OK. Width 640
    // gives 640 × 960 / 1280 = 480 high and 640 / 1280 = 50 %.
    const struct {
        QSpinBox* TImageProcessDialog::*edit;
        int value;
        int width, height, percent;
        bool byRatio, ok;
    } steps[] = {
        { &TImageProcessDialog::ElSpinEdit1, 640, 640, 480, 50, false, true },
        { &TImageProcessDialog::ElSpinEdit3, 100, 1280, 960, 100, true, false },
        { &TImageProcessDialog::ElSpinEdit2, 480, 640, 480, 50, false, true },
        { &TImageProcessDialog::ElSpinEdit1, 1281, 1281, 961, 100, false, false }, // rounds back to 100 %
        { &TImageProcessDialog::ElSpinEdit1, 5000, 5000, 3750, 391, false, false }, // wider than 4999
        { &TImageProcessDialog::ElSpinEdit3, 200, 2560, 1920, 200, true, true },
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.value);
        (dialog.*s.edit)->setValue(s.value);
        EXPECT_EQ(dialog.ElSpinEdit1->value(), s.width);
        EXPECT_EQ(dialog.ElSpinEdit2->value(), s.height);
        EXPECT_EQ(dialog.ElSpinEdit3->value(), s.percent);
        EXPECT_EQ(dialog.ElRadioButton1->isChecked(), s.byRatio);
        EXPECT_EQ(dialog.ElRadioButton2->isChecked(), !s.byRatio);
        EXPECT_EQ(dialog.ElGraphicButton7->isEnabled(), s.ok);
    }
    // Resize() reports the last step, 200 % of 1280×960, with the filter left at its BSpline
    // default.
    const processing::ResizeParams params = dialog.Resize();
    EXPECT_EQ(params.Width, 2560);
    EXPECT_EQ(params.Height, 1920);
    EXPECT_EQ(params.Filter, imaging::ResampleFilter::BSpline);

    TImageProcessDialog large;
    // A 6000-wide picture still shows its full width, even though widths above 4999 keep OK
    // disabled.
    large.ShowResizePage(6000, 4000);
    EXPECT_EQ(large.ElSpinEdit1->value(), 6000) << "the edits reach the picture's own size";
    Shoot(dialog, "process-resize.png");
}

TEST(ProcessDialog, EnterInASpinEditClosesOnItsReleaseAndOnlyWhenOkIsEnabled)
{
    uitest::EnsureApp();
    // The same key sequence runs twice, once with OK disabled and once after a change has enabled
    // it.
    for (const bool okEnabled : { false, true }) {
        SCOPED_TRACE(okEnabled);
        TImageProcessDialog dialog;
        dialog.ShowResizePage(1280, 960);
        dialog.show();
        dialog.ElSpinEdit1->setFocus();
        // Width 640 is the change that enables OK, as the resize step table shows.
        if (okEnabled)
            dialog.ElSpinEdit1->setValue(640);
        bool closed = false;
        QObject::connect(&dialog, &QDialog::accepted, [&] { closed = true; });
        // Both key events go straight to the spin edit. The dialog may only close on the release,
        // and only when OK is enabled.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(dialog.ElSpinEdit1, &press);
        EXPECT_FALSE(closed) << "not on the press";
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(dialog.ElSpinEdit1, &release);
        EXPECT_EQ(closed, okEnabled);
    }
}

TEST(ProcessDialog, AspectPageShowsThePictureAndDrawsTheTrimPreview)
{
    uitest::EnsureApp();
    // The landscape cases label the size with its ratio. The portrait 2000×3008 case gets no ratio
    // in its label and sets the portrait box.
    const struct {
        int width, height;
        const char* input;
        bool portrait;
    } cases[] = {
        { 3008, 2000, "3008×2000 (3:2)", false }, { 2000, 3008, "2000×3008", true },
        { 640, 480, "640×480 (4:3)", false },
        { 24000, 100, "24000×100", false }, // a panorama too thin to draw boxes for
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        TImageProcessDialog dialog;
        dialog.ShowAspectPage(c.width, c.height);
        EXPECT_EQ(dialog.input->text(), QString::fromUtf8(c.input));
        EXPECT_EQ(dialog.isTate->isChecked(), c.portrait);
        // Ratio index 3 is the default for every picture.
        EXPECT_EQ(dialog.SelAspect->currentIndex(), 3);
        for (int index = 0; index < 4; ++index) {
            dialog.SelAspect->setCurrentIndex(index);
            // The preview image is compared pixel by pixel with the boxes the geometry function
            // gives for the same size, ratio and orientation.
            const QImage preview = dialog.PreImage->pixmap().toImage();
            // The preview is always 120×106 with a black background at its corner.
            ASSERT_EQ(preview.size(), QSize(120, 106));
            EXPECT_EQ(preview.pixelColor(0, 0), QColor(Qt::black));
            // Picture and Trim are optional. The thin panorama may leave either one out, and each
            // check below only runs when its boxes exist.
            const processing::TrimPreview boxes
                = processing::TrimPreviewGeometry(c.width, c.height, *processing::AspectRatioOf(index, c.portrait));
            // When the trim box starts at the picture's own corner, the trim colour is drawn on
            // that pixel. The picture colour is then checked only otherwise.
            const bool trimAtCorner = boxes.Picture && boxes.Trim && boxes.Trim->Left == boxes.Picture->Left
                && boxes.Trim->Top == boxes.Picture->Top;
            if (boxes.Picture && !trimAtCorner) {
                EXPECT_EQ(preview.pixelColor(boxes.Picture->Left, boxes.Picture->Top), QColor(0xAA, 0xAA, 0xAA));
            }
            if (boxes.Trim) {
                EXPECT_EQ(preview.pixelColor(boxes.Trim->Left, boxes.Trim->Top), QColor(0xDD, 0xDD, 0xDD));
            }
            // When the trim box starts more than two pixels to the right, the pixel one inside the
            // picture's left edge at mid-height lies in the strip that is cut off. That strip has
            // its own colour.
            if (boxes.Picture && boxes.Trim && boxes.Trim->Left > boxes.Picture->Left + 2) {
                EXPECT_EQ(preview.pixelColor(boxes.Picture->Left + 1, boxes.Picture->Top + boxes.Picture->Height / 2),
                    QColor(0xAA, 0x00, 0xA0));
            }
        }
        // Clicking the box flips the orientation. The ratio stays at 3, the last index the loop
        // set.
        dialog.isTate->click();
        EXPECT_EQ(dialog.Trim().Portrait, !c.portrait);
        EXPECT_EQ(dialog.Trim().RatioIndex, 3);
        if (c.width == 3008)
            Shoot(dialog, "process-aspect.png");
    }
}

TEST(ProcessDialog, FilterPagesAndTheBrowseDialog)
{
    uitest::EnsureApp();
    TImageProcessDialog dialog;
    dialog.ShowNoisePage();
    // The dark-frame level runs up to 255, the full range of an 8-bit channel.
    EXPECT_EQ(dialog.ElTrackBar1->maximum(), 255);
    QStringList filters;
    // The browse step uses this hook instead of showing a file dialog. The hook records the
    // dialog's filters and picks a file.
    dialog.RunFileDialog = [&](QFileDialog& files) {
        filters = files.nameFilters();
        EXPECT_EQ(files.windowTitle(), QStringLiteral("ノイズファイルを開く"));
        files.selectFile(QStringLiteral("/tmp/dark.dib"));
        return true;
    };
    dialog.BrowseClick();
    ASSERT_EQ(filters.size(), 6);
    EXPECT_TRUE(filters[0].contains(QStringLiteral("*.rle"))) << filters[0].toStdString();
    // The chosen path comes back through NoiseFile() as it was selected.
    EXPECT_EQ(dialog.NoiseFile(), QStringLiteral("/tmp/dark.dib"));
    Shoot(dialog, "process-noise.png");

    TImageProcessDialog blur;
    blur.ShowBlurPage();
    // The blur strength tops out at 20 and starts at 8.
    EXPECT_EQ(blur.Value->maximum(), 20);
    EXPECT_EQ(blur.Strength(), 8);
    Shoot(blur, "process-blur.png");
}

TEST_F(ProcessingCommands, SaveTakesTheFormatFromTheNameAndTheOptionsFromItsDialog)
{
    testsupport::TempDir out;
    const struct {
        int filter; // the entry of the save dialog's list
        std::string typed;
        std::string written;
        imaging::PictureFormat format;
    } cases[] = {
        { 0, "a.png", "a.png", imaging::PictureFormat::Png },
        { 0, "b", "b.jpg", imaging::PictureFormat::Jpeg },
        { 3, "c", "c.jpg", imaging::PictureFormat::Jpeg },
        { 1, "d.tif", "d.tif", imaging::PictureFormat::Tiff },
        { 4, "e.BMP", "e.BMP", imaging::PictureFormat::Bmp },
        { 2, "f.pcx", "f.pcx", imaging::PictureFormat::Pcx },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        bool optionsAsked = false;
        // The save command asks twice: first for the file through the file dialog, then for the
        // options through the options dialog.
        answer = [&](QDialog& dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
                EXPECT_EQ(files->defaultSuffix(), QStringLiteral("jpg"));
                EXPECT_EQ(files->nameFilters().size(), 5);
                files->selectNameFilter(files->nameFilters()[c.filter]);
                files->selectFile(QString::fromStdString(out.Folder() + c.typed));
                return true;
            }
            auto* options = qobject_cast<TSaveOptionsDialog*>(&dialog);
            EXPECT_TRUE(options);
            if (!options)
                return false;
            optionsAsked = true;
            // The first save offers 90 and 72 dpi, every later one what the one before chose.
            EXPECT_EQ(options->Quality->value(), &c == cases ? 90 : 85);
            EXPECT_EQ(options->Resolution->value(), &c == cases ? 72 : 150);
            // The quality setting is enabled only when the chosen name makes a JPEG.
            EXPECT_EQ(options->Quality->isEnabled(), c.format == imaging::PictureFormat::Jpeg);
            options->Quality->setValue(85);
            options->Resolution->setValue(150);
            if (c.format == imaging::PictureFormat::Jpeg)
                Shoot(*options, "save-options.png");
            return true;
        };
        form->Actions->N55->trigger();
        EXPECT_TRUE(optionsAsked);
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
        const std::string written = out.Folder() + c.written;
        // The format is checked from the written bytes, not from the name.
        EXPECT_EQ(imaging::SniffPictureFile(written), c.format);
        imaging::PictureMetadata metadata;
        ASSERT_TRUE(imaging::ReadPictureMetadata(written, metadata));
        // The 150 dpi chosen in the options is written for every format.
        EXPECT_EQ(metadata.dotsPerInchX, 150);
        // Only the lossless formats can be compared with the photo pixel for pixel; JPEG changes
        // the pixels.
        if (c.format != imaging::PictureFormat::Jpeg) {
            imaging::Bitmap back;
            ASSERT_TRUE(imaging::LoadPicture(written, back, {}));
            EXPECT_EQ(back, photo);
        }
    }
}

TEST_F(ProcessingCommands, SaveRefusesAProtectedFileAndLeavesItAsItWas)
{
    testsupport::TempDir out;
    const std::string target = out.Folder() + "kept.jpg";
    testsupport::WriteFile(target, std::string("old bytes"));
    // The target is made read-only so the save cannot overwrite it.
    ASSERT_EQ(chmod(target.c_str(), 0444), 0);
    const struct {
        std::string typed;
    } cases[] = { { "kept.jpg" }, { "unknown.xyz" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        errors.clear();
        bool optionsAsked = false;
        // The options dialog must never be reached, so merely being called marks optionsAsked.
        answer = [&](QDialog& dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
                files->selectFile(QString::fromStdString(out.Folder() + c.typed));
                return true;
            }
            optionsAsked = true;
            return true;
        };
        form->Actions->N55->trigger();
        ASSERT_EQ(errors.size(), 1u);
        // The one message names the file that was typed.
        EXPECT_NE(errors[0].find(c.typed), std::string::npos) << errors[0];
        EXPECT_FALSE(optionsAsked);
    }
    const std::vector<uint8_t> kept = testsupport::ReadFile(target);
    // The protected file keeps its old bytes, and no file is created for the unknown extension.
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "old bytes");
    EXPECT_FALSE(std::filesystem::exists(out.Folder() + "unknown.xyz"));
}

TEST_F(ProcessingCommands, SaveKeepsTheFilesExifAndProfileOrTheMonitorsForAColourManagedView)
{
    testsupport::TempDir folder, out;
    // Two different profiles tell the sources apart: the file's own and the monitor's.
    const std::vector<uint8_t> own = colourtest::SrgbProfileBytes();
    const std::vector<uint8_t> monitor = colourtest::WideRgbProfileBytes();
    imaging::SaveOptions source;
    const jpegtest::Bytes payload = jpegtest::ExifPayload(1, 40, 30, {});
    // SaveOptions takes the Exif data without the six-byte header that starts the payload.
    source.exif.assign(payload.begin() + 6, payload.end()); // behind "Exif\0\0"
    source.iccProfile = own;
    ASSERT_TRUE(imaging::SavePicture(folder.Folder() + "m.png", colourtest::ColourfulPicture(40, 30), source).Ok());
    // Setting a monitor profile makes the colour-managed view convert pixels for that profile.
    form->OutputProfileName = colourtest::WriteProfile(folder.Path(), "monitor.icc", monitor);
    uitest::OpenFolderAndWait(*form, folder.Folder());
    form->SelectFile(0);
    form->Open1Click();

    const struct {
        QAction* TMainActions::*view;
        const char* name;
        // The full and red views keep the file's own profile. The colour-managed view's pixels are
        // in the monitor's space, so its profile is the one saved.
        const std::vector<uint8_t>& profile;
    } cases[] = {
        { &TMainActions::CHANNEL_ALL, "photo.png", own },
        { &TMainActions::CHANNEL_R, "red.tif", own },
        { &TMainActions::ColorManagement, "monitor.png", monitor },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        (form->Actions.get()->*c.view)->trigger();
        // Only the all-channels view shows the source unchanged. Both other views show a
        // transformed picture.
        ASSERT_EQ(form->Picture->Displayed() == form->Picture->Source(), c.view == &TMainActions::CHANNEL_ALL);
        // Only the file dialog is steered; the options dialog is accepted with whatever values it
        // offers.
        answer = [&](QDialog& dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(&dialog))
                files->selectFile(QString::fromStdString(out.Folder() + c.name));
            return true;
        };
        form->Actions->N55->trigger();
        EXPECT_TRUE(errors.empty());
        imaging::PictureMetadata saved;
        ASSERT_TRUE(imaging::ReadPictureMetadata(out.Folder() + c.name, saved));
        if (imaging::SaveFormatOfPath(c.name) == imaging::SaveFormat::Png) { // a TIFF's Exif is its own directory
            EXPECT_FALSE(saved.exif.empty());
        }
        EXPECT_EQ(saved.iccProfile, c.profile);
        imaging::Bitmap back;
        ASSERT_TRUE(imaging::LoadPicture(out.Folder() + c.name, back, {}));
        // The saved pixels are those of the current view, not the source.
        EXPECT_EQ(back, form->Picture->Displayed()) << "the picture as the view shows it";
    }
}

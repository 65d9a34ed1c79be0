// The picture view as the main window drives it: opening and going back (the
// zoom in the status bar), the load paths and their failures, zoom steps,
// stepping with the wrap-around questions, held keys, the per-file orientation, turning and flipping the
// cached thumbnail, copying to the clipboard, and when the picture commands
// are enabled.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <chrono>
#include <gtest/gtest.h>

#include "app/MainActions.h"
#include "app/MainForm.h"
#include "app/PictureOnScreen.h"
#include "catalogue/BitmapUtils.h"
#include "catalogue/ui/ResizeDrawGrid.h"
#include "imaging/ImageIO.h"
#include "imaging/JpegEncode.h"
#include "imaging/ui/PictureView.h"
#include "support/ModernFixtures.h"
#include "support/TestSupport.h"
#include "ui/UiTestSupport.h"

namespace {

using testsupport::TempDir;

// A JPEG file of a busy pattern; four-channel (CMYK) when asked.
std::string JpegBytes(int width, int height, bool fourChannels = false)
{
    // Three bytes per pixel in BGR order, or four for CMYK.
    const int channels = fourChannels ? 4 : 3;
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * channels);
    // Fills the pixels with a varied pattern rather than one colour; for example, at i = 1, 7919
    // >> 3 is 989, which the cast cuts to 221.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>((i * 7919) >> 3);
    imaging::JpegEncodeOptions options;
    options.chroma = imaging::JpegChroma::Full;
    // The ycck option is set only for four-channel pictures.
    options.ycck = fourChannels;
    std::vector<uint8_t> out;
    // Each row is width * channels bytes, with no padding between rows.
    const imaging::JpegSamples samples { pixels.data(), width, height, static_cast<size_t>(width) * channels,
        fourChannels ? imaging::JpegLayout::Cmyk : imaging::JpegLayout::Bgr };
    // EXPECT rather than ASSERT: if encoding fails, the test goes on with whatever bytes came out.
    EXPECT_TRUE(imaging::EncodeJpeg(samples, options, out));
    return std::string(out.begin(), out.end());
}

// A BMP picture whose top-left pixel is red and the rest grey, so turns can be told apart.
void WriteMarkedBmp(const std::string& path, int width, int height)
{
    // Pixels are stored in B, G, R order, so p[2] = 255 with the other two bytes at 0 makes pixel
    // (0, 0) pure red; IsRed reads the same layout.
    imaging::Bitmap b(width, height);
    b.Fill(100, 100, 100);
    uint8_t* p = b.Row(0);
    p[0] = 0, p[1] = 0, p[2] = 255;
    imaging::SaveBmpFile(path, b);
}

// Reads a pixel three bytes wide, so it applies only to 24-bit bitmaps.
bool IsRed(const imaging::Bitmap& b, int x, int y)
{
    const uint8_t* p = b.Row(y) + x * 3;
    return p[2] == 255 && p[1] == 0 && p[0] == 0;
}

class PictureMode : public uitest::WindowTest {
protected:
    std::string File(const std::string& name) const { return photos.Folder() + name; }

    std::unique_ptr<TForm1> Window()
    {
        auto form = std::make_unique<TForm1>();
        form->show();
        // The maker's results land in the records; the tests change them afterwards.
        uitest::OpenFolderAndWait(*form, photos.Folder());
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
        QApplication::processEvents();
        // Replaces the question box: each question is recorded, and the fixture's answer is
        // returned without any dialog.
        form->Confirm = [this](const QString& text) {
            questions.push_back(text.toStdString());
            return answer;
        };
        return form;
    }
    // Files whose widths tell them apart: 20, 21, 22 ... pixels.
    void WidthSeries(int n)
    {
        // Files f100.bmp, f101.bmp and so on; the width identifies the index, so f101 is 21 pixels
        // wide.
        for (int i = 0; i < n; ++i) {
            imaging::Bitmap b(20 + i, 10);
            imaging::SaveBmpFile(File("f" + std::to_string(100 + i) + ".bmp"), b);
        }
    }
    static void Release(QWidget* target, int key, bool autoRepeat)
    {
        // autoRepeat is passed on to TypeKey, so the window can tell a held key from its final
        // release.
        uitest::TypeKey(target, key, Qt::NoModifier, {}, autoRepeat);
    }

    TempDir photos;
    std::vector<std::string> questions;
    bool answer = false;
};

TEST_F(PictureMode, OpeningSwitchesMenusAndGoingBackRestoresThem)
{
    WidthSeries(3);
    auto form = Window();
    // Index 1 is f101.bmp, 21 pixels wide; the track bar then spans 0 to 2 over the three files.
    form->SelectFile(1);
    form->Open1Click(form->DrawGrid1);
    ASSERT_TRUE(form->PictureMode());
    EXPECT_TRUE(form->MainWindow->isHidden());
    EXPECT_EQ(form->windowTitle().toStdString(), "Voviro - " + File("f101.bmp"));
    EXPECT_EQ(form->ImageEn1->Bitmap().Width(), 21);
    EXPECT_EQ(form->Actions->FileTrack->maximum(), 2);
    EXPECT_EQ(form->Actions->FileTrack->value(), 1);
    EXPECT_EQ(form->CurrentIndex(), 1);
    EXPECT_EQ(QApplication::focusWidget(), form->ImageEn1);
    // These picture commands turn on in picture mode, and the browsing-only ones below turn off.
    for (QAction* a : { form->Actions->N5, form->Actions->AutoFit1, form->Actions->ZoomSub, form->Actions->N15001,
             form->Actions->N55 })
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    for (QAction* a : { form->Actions->SortSub, form->Actions->SelectAll1, form->Actions->DeselectAll1,
             form->Actions->DeSelectRev1, form->Actions->BatchSub, form->Actions->NewFolderEntry })
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    EXPECT_TRUE(form->Actions->CHANNEL_ALL->isChecked());
    EXPECT_TRUE(form->Actions->ChannelAllMain->isChecked());
    // The status bar tells the zoom as it changes.
    EXPECT_TRUE(form->ZoomPl->isVisible());
    // N15001Click sets the zoom directly; a fractional zoom shows with one decimal place.
    form->N15001Click(250);
    EXPECT_EQ(form->ZoomPl->text(), QStringLiteral("250%"));
    form->ImageEn1->SetZoom(150.5);
    EXPECT_EQ(form->ZoomPl->text(), QStringLiteral("150.5%"));

    // The track bar opens the file it is moved to.
    form->Actions->FileTrack->setValue(2);
    EXPECT_EQ(form->ImageEn1->Bitmap().Width(), 22);
    EXPECT_EQ(form->CurrentIndex(), 2);

    // Going back restores the folder title, hides the zoom field and gives focus back to the grid.
    form->N5Click();
    EXPECT_FALSE(form->PictureMode());
    EXPECT_FALSE(form->MainWindow->isHidden());
    EXPECT_EQ(form->windowTitle().toStdString(), "Voviro - " + photos.Folder());
    EXPECT_FALSE(form->Actions->N5->isEnabled());
    EXPECT_FALSE(form->Actions->ZoomSub->isEnabled());
    EXPECT_FALSE(form->Actions->N55->isEnabled()) << "saving needs a picture on screen";
    EXPECT_TRUE(form->Actions->SortSub->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), form->DrawGrid1);
    EXPECT_FALSE(form->ZoomPl->isVisible());
}

TEST_F(PictureMode, UnreadableFilesShowTheErrorAndTruncatedOnesWhatWasDecoded)
{
    // A valid 256×192 JPEG; its first half becomes the truncated file b_half.jpg.
    const std::string good = JpegBytes(256, 192);
    // A 24-byte file that cannot be decoded as a picture.
    testsupport::WriteFile(File("a_broken.jpg"), std::string("\xFF\xD8\xFF\xE0 not really a JPEG", 24));
    testsupport::WriteFile(File("b_half.jpg"), good.substr(0, good.size() / 2));
    testsupport::WriteFile(File("c_broken.tif"), std::string("II*\0\x08\0\0\0\xFF\xFF", 10));
    // The fast JPEG path and the library path must report failures the same way.
    for (bool intel : { true, false }) {
        SCOPED_TRACE(intel ? "fast JPEG path" : "library path");
        auto form = Window();
        form->setup_useIntel = intel;
        form->SelectFile(0);
        form->Open1Click(form->DrawGrid1);
        EXPECT_TRUE(form->PictureMode());
        // A failed load leaves the view empty and names the file in the error label.
        EXPECT_TRUE(form->ImageEn1->IsEmpty());
        EXPECT_FALSE(form->ErrorLabel->isHidden());
        EXPECT_EQ(form->ErrorLabel->text().toStdString(), "a_broken.jpg の読み込みに失敗しました");

        // The truncated file still shows its full width of 256, using whatever part decoded.
        form->NextFile(form->DrawGrid1);
        EXPECT_EQ(form->ImageEn1->Bitmap().Width(), 256);
        EXPECT_TRUE(form->ErrorLabel->isHidden());

        form->NextFile(form->DrawGrid1);
        EXPECT_TRUE(form->ImageEn1->IsEmpty());
        EXPECT_EQ(form->ErrorLabel->text().toStdString(), "c_broken.tif の読み込みに失敗しました");
        // Everything still works after a failure.
        form->N5Click();
        EXPECT_FALSE(form->PictureMode());
    }
}

TEST_F(PictureMode, PictureCommandsFollowTheViewThePictureAndTheFile)
{
    testsupport::WriteFile(File("a.jpg"), JpegBytes(32, 24));
    testsupport::WriteFile(File("b.jpg"), std::string("\xFF\xD8\xFF\xE0 not really a JPEG", 24));
    WriteMarkedBmp(File("c.bmp"), 4, 2);
    auto form = Window();
    TMainActions& a = *form->Actions;
    // Enabled entries among: save, blur, clipping check, red channel, YCbCr warning, rotation submenu.
    const auto enabled = [&] {
        std::string out;
        for (QAction* x : { a.N55, a.N57, a.TOBI_All, a.CHANNEL_R, a.YCbCrWarning, a.N66 })
            out += x->isEnabled() ? '1' : '0';
        return out;
    };
    form->SelectFile(2); // browsing, a BMP file
    // Worked example: "001101" means save and blur off, clipping check and red channel on, YCbCr
    // warning off for a bitmap, rotation sub-menu on.
    EXPECT_EQ(enabled(), "001101");
    form->SelectFile(0); // browsing, a JPEG file
    EXPECT_EQ(enabled(), "001111");
    form->Open1Click(form->DrawGrid1);
    // With a picture shown, all six are enabled.
    EXPECT_EQ(enabled(), "111111");
    form->NextFile(form->DrawGrid1); // a JPEG that fails to load: nothing to save or process
    EXPECT_EQ(enabled(), "001111");
    form->NextFile(form->DrawGrid1);
    // c.bmp loads, so everything is on except the YCbCr warning.
    EXPECT_EQ(enabled(), "111101");

    // A 32-bit picture has no channel views until a command's guard makes it 24-bit.
    form->Picture->Open(imaging::Bitmap(4, 2, 32));
    form->UpdatePictureCommands();
    // "110001": save and blur work on a 32-bit picture, but the clipping check and channel views
    // do not, and neither does the YCbCr warning, which stays off for c.bmp, the file still
    // selected.
    EXPECT_EQ(enabled(), "110001");
    // PrepareEdit makes the picture 24-bit and refreshes the commands by itself, since nothing
    // else updates them before the check.
    ASSERT_TRUE(form->Picture->PrepareEdit());
    EXPECT_EQ(enabled(), "111101");

    // Back in browsing, the pattern is the bitmap's again, because c.bmp is still the current
    // file.
    form->N5Click();
    EXPECT_EQ(enabled(), "001101");
}

TEST_F(PictureMode, ARawShowsItsLargestPreviewAndSaysSo)
{
    // The raw fixture holds a preview 640 pixels wide, which is what gets shown.
    testsupport::WriteFile(File("IMG_0001.CR2"), moderntest::TiffRaw());
    auto form = Window();
    TMainActions& a = *form->Actions;
    form->SelectFile(0);
    form->Open1Click(form->DrawGrid1);
    EXPECT_EQ(form->ImageEn1->Bitmap().Width(), 640);
    // The status note gives the size of the preview shown and the size of the full picture.
    const QString preview = QStringLiteral("プレビュー 640×480 / 1200×900");
    EXPECT_TRUE(form->StatusBarIn->text().contains(preview)) << form->StatusBarIn->text().toStdString();
    // Showing the file's information again (its thumbnail arriving, say) keeps the note, once.
    form->ShowItemInfo(0);
    EXPECT_EQ(form->StatusBarIn->text().count(preview), 1) << form->StatusBarIn->text().toStdString();
    // The picture commands work on the preview; the JPEG-only ones stay off.
    EXPECT_TRUE(a.N55->isEnabled());
    EXPECT_TRUE(a.TOBI_All->isEnabled());
    // The YCbCr warning stays off because the file is not a JPEG.
    EXPECT_FALSE(a.YCbCrWarning->isEnabled());
    form->N5Click();
    EXPECT_FALSE(form->StatusBarIn->text().contains(preview));
}

TEST_F(PictureMode, FastPathTakesJpgAndJpegInAnyCase)
{
    // The same CMYK JPEG bytes under two extensions in different letter cases.
    const std::string cmyk = JpegBytes(16, 8, true);
    testsupport::WriteFile(File("a.JPG"), cmyk);
    testsupport::WriteFile(File("b.jpeg"), cmyk);
    auto form = Window();
    // The fast path keeps four channels (32-bit); the library gives 24 bits.
    for (const auto& [index, intel, bits] : { std::tuple { 0, true, 32 }, { 1, true, 32 }, { 0, false, 24 } }) {
        SCOPED_TRACE(index);
        form->setup_useIntel = intel;
        form->SelectFile(index);
        form->Open1Click(form->DrawGrid1);
        EXPECT_EQ(form->ImageEn1->Bitmap().BitsPerPixel(), bits);
        // The view modes work on 24-bit pictures only.
        EXPECT_EQ(form->Actions->ChannelSub->isEnabled(), bits == 24);
        EXPECT_EQ(form->Actions->TOBI_All->isEnabled(), bits == 24);
        EXPECT_TRUE(form->Actions->YCbCrWarning->isEnabled()) << "a JPEG file";
    }
}

TEST_F(PictureMode, WheelStepsAndZoomKeptForPicturesNoLarger)
{
    // Two pictures of the same size, then a larger one, for the zoom-carry checks.
    for (const char* name : { "a.bmp", "b.bmp" })
        imaging::SaveBmpFile(File(name), imaging::Bitmap(400, 300));
    imaging::SaveBmpFile(File("c.bmp"), imaging::Bitmap(2000, 1500));
    auto form = Window();
    form->SelectFile(0);
    form->Open1Click(form->DrawGrid1);
    struct Step {
        double from;
        int delta;
        double to;
    };
    // Each row gives a starting zoom, a wheel delta (120 is one notch in Qt) and the zoom
    // expected; the steps are uneven, and at 15 a step down leaves the zoom where it is.
    for (const Step& s : { Step { 200, 120, 215 }, Step { 215, 120, 258 }, Step { 201, -120, 168 },
             Step { 15, -120, 15 }, Step { 100, -120, 85 } }) {
        form->ImageEn1->SetZoom(s.from);
        form->ImageEn1MouseWheel(s.delta, nullptr);
        EXPECT_EQ(form->ImageEn1->Zoom(), s.to) << s.from << " " << s.delta;
    }
    // Stepping to b.bmp, which has the same size, keeps the 250% zoom.
    form->N15001Click(250);
    form->NextFile(form->DrawGrid1);
    EXPECT_EQ(form->ImageEn1->Zoom(), 250) << "same size keeps the zoom";
    // c.bmp is larger, so it is fitted instead of keeping 250%.
    form->NextFile(form->DrawGrid1);
    EXPECT_LT(form->ImageEn1->Zoom(), 100) << "a larger picture is fitted";
    const QSize view = form->ImageEn1->maximumViewportSize();
    // The fitted zoom is the smaller of the two integer percentages; for example, a 1000×600
    // viewport gives min(50, 40) = 40.
    EXPECT_EQ(form->ImageEn1->Zoom(), std::min(view.width() * 100 / 2000, view.height() * 100 / 1500));
}

TEST_F(PictureMode, SteppingPastTheEndsAsksFirst)
{
    WidthSeries(3);
    auto form = Window();
    form->SelectFile(2);
    form->Open1Click(form->DrawGrid1);
    // Answering no at the last file keeps file 2 on screen and asks exactly once.
    answer = false;
    form->NextFile(form->DrawGrid1);
    EXPECT_EQ(questions, std::vector<std::string> { "先頭のファイルに戻りますか？" });
    EXPECT_EQ(form->CurrentIndex(), 2);
    EXPECT_EQ(form->ImageEn1->Bitmap().Width(), 22);
    // Answering yes wraps round to f100, which is 20 pixels wide.
    answer = true;
    form->NextFile(form->DrawGrid1);
    EXPECT_EQ(form->CurrentIndex(), 0);
    EXPECT_EQ(form->ImageEn1->Bitmap().Width(), 20);

    questions.clear();
    // From the first file, BeforeFile asks about going to the last one; answer is still true, so
    // it goes.
    form->BeforeFile(form->DrawGrid1);
    EXPECT_EQ(questions, std::vector<std::string> { "最終ファイルに移動しますか？" });
    EXPECT_EQ(form->CurrentIndex(), 2);
    EXPECT_EQ(form->ImageEn1->Bitmap().Width(), 22);

    // In browsing mode stepping only moves the selection.
    form->N5Click();
    form->BeforeFile(form->DrawGrid1);
    EXPECT_EQ(form->CurrentIndex(), 1);
    EXPECT_FALSE(form->PictureMode());
}

TEST_F(PictureMode, HeldArrowKeyOpensOnlyWhereItStops)
{
    // Twelve files, f100 to f111, 20 to 31 pixels wide.
    WidthSeries(12);
    auto form = Window();
    form->SelectFile(0);
    form->Open1Click(form->DrawGrid1);
    ASSERT_EQ(QApplication::focusWidget(), form->ImageEn1);
    // Auto-repeated releases arrive faster than photos decode: they only move the selection.
    for (int i = 0; i < 8; ++i)
        Release(form->ImageEn1, Qt::Key_Right, true);
    EXPECT_EQ(form->CurrentIndex(), 8);
    EXPECT_EQ(form->ImageEn1->Bitmap().Width(), 20);
    // Processing events lets the deferred load run, so f108 (28 wide) appears.
    QApplication::processEvents();
    EXPECT_EQ(form->ImageEn1->Bitmap().Width(), 28);
    EXPECT_EQ(form->windowTitle().toStdString(), "Voviro - " + File("f108.bmp"));
    // The last release of the key opens at once.
    Release(form->ImageEn1, Qt::Key_Right, false);
    EXPECT_EQ(form->ImageEn1->Bitmap().Width(), 29);
    Release(form->ImageEn1, Qt::Key_Left, false);
    EXPECT_EQ(form->ImageEn1->Bitmap().Width(), 28);
}

TEST_F(PictureMode, StoredOrientationTurnsTheFlippedPhoto)
{
    WriteMarkedBmp(File("m.bmp"), 4, 2);
    auto form = Window();
    struct Case {
        int rotation;
        bool flipped, mirrored;
        int redX, redY; // where the photo's top-left pixel ends up
    };
    // Worked examples: rotation 1 moves the red corner to (1, 0) of the 2×4 result, rotation 1
    // with flipped puts it back at (0, 0), and rotation 2 lands it at (3, 1).
    for (const Case& c :
        { Case { 0, false, false, 0, 0 }, Case { 1, false, false, 1, 0 }, Case { 1, true, false, 0, 0 },
            Case { 0, true, true, 3, 1 }, Case { 2, false, false, 3, 1 }, Case { 3, false, true, 0, 0 } }) {
        // The trace value packs rotation, flipped and mirrored as digits, so 110 means rotation 1,
        // flipped.
        SCOPED_TRACE(c.rotation * 100 + c.flipped * 10 + c.mirrored);
        {
            // The lock is scoped so that it is released before SelectFile and Open1Click read the
            // record.
            catalogue::LockedItem record(form->Catalogue, 0);
            record->Rotation = static_cast<uint8_t>(c.rotation);
            record->Flipped = c.flipped;
            record->Mirrored = c.mirrored;
        }
        form->SelectFile(0);
        form->Open1Click(form->DrawGrid1);
        const imaging::Bitmap& shown = form->ImageEn1->Bitmap();
        // An odd rotation swaps width and height: 4×2 becomes 2×4.
        ASSERT_EQ(shown.Width(), c.rotation % 2 ? 2 : 4);
        EXPECT_TRUE(IsRed(shown, c.redX, c.redY));
    }
}

TEST_F(PictureMode, TurningAndFlippingRewriteTheCachedThumbnail)
{
    WriteMarkedBmp(File("m.bmp"), 4, 2);
    auto form = Window();
    // A 6×4 thumbnail with one byte of row 0 changed, so that each turn and flip gives a different
    // bitmap.
    imaging::Bitmap thumbnail(6, 4);
    thumbnail.Fill(10, 20, 30);
    thumbnail.Row(0)[2] = 255;
    // The record is pointed at the appended thumbnail, so the turn and flip commands rewrite that
    // cached entry.
    const int32_t offset = form->CacheFile->AppendThumbnail(thumbnail);
    catalogue::LockedItem(form->Catalogue, 0)->ThumbOffset = offset;
    form->SelectFile(0);
    const auto cached = [&] {
        imaging::Bitmap b;
        EXPECT_TRUE(form->CacheFile->ReadThumbnail(offset, b));
        return b;
    };

    // Rolate_90Plus raises the rotation by one; the cache then holds the thumbnail as
    // RotateBitmap(270) produces it.
    form->Rolate_90Plus();
    EXPECT_EQ(catalogue::LockedItem(form->Catalogue, 0)->Rotation, 1);
    EXPECT_EQ(cached(), *catalogue::RotateBitmap(270, thumbnail));
    // A quarter-turned thumbnail is flipped along its other axis.
    form->Menu_FlipClick();
    EXPECT_TRUE(catalogue::LockedItem(form->Catalogue, 0)->Flipped);
    EXPECT_TRUE(form->Actions->FlipButton->isChecked());
    // FlipBitmap(false, true, ...) on the turned thumbnail gives the expected bytes, the other
    // axis from the one an unturned flip would use.
    EXPECT_EQ(cached(), catalogue::FlipBitmap(false, true, *catalogue::RotateBitmap(270, thumbnail)));
    // A second flip undoes the first, and three more quarter turns make 1 + 3 = 4, which wraps to
    // 0, so the cache is the original again.
    form->Menu_FlipClick();
    for (int i = 0; i < 3; ++i)
        form->Rolate_90Plus();
    EXPECT_EQ(catalogue::LockedItem(form->Catalogue, 0)->Rotation, 0);
    EXPECT_EQ(cached(), thumbnail);

    // An explicit entry turns by the difference; the same rotation does nothing.
    form->Rolate_180Click();
    EXPECT_EQ(cached(), *catalogue::RotateBitmap(180, thumbnail));
    form->Rolate_180Click();
    EXPECT_EQ(cached(), *catalogue::RotateBitmap(180, thumbnail));
    // After the popup is set up, only the entry whose data is 2 is checked, matching the stored
    // rotation.
    form->RolatePopupMenuPopup();
    for (QAction* a : form->Actions->RolatePopupMenu->actions())
        EXPECT_EQ(a->isChecked(), a->data().toInt() == 2);

    // In picture mode the displayed picture turns too and becomes the source picture.
    form->Rolate_0Click();
    form->Open1Click(form->DrawGrid1);
    form->RolateTool2Click();
    EXPECT_EQ(form->ImageEn1->Bitmap().Width(), 2);
    EXPECT_TRUE(IsRed(form->ImageEn1->Bitmap(), 0, 3));
    // The turned picture also replaces the source picture.
    EXPECT_EQ(form->Picture->Source(), form->ImageEn1->Bitmap());
}

TEST_F(PictureMode, CopyInBrowsingModeOpensThePhotoFirst)
{
    WidthSeries(2);
    auto form = Window();
    form->SelectFile(1);
    // C1Click in browsing opens f101 first, then copies it, so the clipboard image is 21×10.
    form->C1Click();
    EXPECT_TRUE(form->PictureMode());
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(21, 10));
}

} // namespace

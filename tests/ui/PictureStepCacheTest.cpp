// Stepping through large photos in the picture view: the preview that shows
// first and the photo that replaces it without the view moving, the scroll
// position kept across photos of one size, pictures from the cache shown as
// freshly decoded ones are, commands waiting for the photo, and closing while
// a photo decodes.
#include <QApplication>
#include <QLabel>
#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>

#include "app/MainForm.h"
#include "app/PictureOnScreen.h"
#include "imaging/PictureCache.h"
#include "imaging/ui/PictureView.h"
#include "support/JpegWriter.h"
#include "support/TestSupport.h"
#include "ui/UiTestSupport.h"

namespace {

class PictureStepCache : public uitest::WindowTest {
protected:
    // JPEG photos of one size, each of its own colour.
    void WritePhotos(int count, int width, int height)
    {
        for (int i = 0; i < count; ++i)
            testsupport::WriteFile(photos.Path() / ("p" + std::to_string(i) + ".jpg"),
                testimaging::EncodeJpeg(width, height, [i](int x, int y, uint8_t* s) {
                    s[0] = static_cast<uint8_t>(40 * i);
                    s[1] = static_cast<uint8_t>(x);
                    s[2] = static_cast<uint8_t>(y);
                }));
    }

    std::unique_ptr<TForm1> Window()
    {
        auto form = std::make_unique<TForm1>();
        form->resize(900, 700);
        form->show();
        uitest::OpenFolderAndWait(*form, photos.Folder());
        return form;
    }

    // The window showing the first photo itself (its preview, if any, replaced).
    std::unique_ptr<TForm1> WindowOnFirstPhoto()
    {
        auto form = Window();
        form->SelectFile(0);
        form->Open1Click();
        form->FinishPreview();
        return form;
    }

    static void WaitForPhoto(TForm1& form)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (form.PreviewShown() && std::chrono::steady_clock::now() < end)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    testsupport::TempDir photos;
};

} // namespace

// Zoomed in on one spot, the next photo of the same size (decoded ahead or
// not) shows at the same zoom and the same spot, its preview first when it
// was not decoded yet, and the photo then replaces the preview where it stands.
TEST_F(PictureStepCache, NextPhotoKeepsZoomAndSpotThroughItsPreview)
{
    WritePhotos(3, 2400, 1600);
    auto form = WindowOnFirstPhoto();
    PictureView& view = *form->ImageEn1;
    form->N15001Click(60);
    view.SetScrollPosition({ 300, 200 });
    const QPoint spot = view.ScrollPosition();
    ASSERT_NE(spot, QPoint(0, 0));

    for (const bool cold : { false, true }) {
        SCOPED_TRACE(cold ? "cold step" : "decoded ahead");
        if (cold) {
            form->ForgetDecoded({});
        } else {
            const std::string next = photos.Folder() + "p" + std::to_string(form->CurrentIndex() + 1) + ".jpg";
            ASSERT_TRUE(form->DecodedPictures->WaitFor(next));
        }
        form->NextFile();
        EXPECT_EQ(form->PreviewShown(), cold);
        EXPECT_EQ(form->Picture->ShowsPreview(), cold);
        EXPECT_EQ(form->ChannelPl->text().toStdString(), cold ? "プレビュー" : "");
        EXPECT_EQ(view.Zoom(), 60);
        EXPECT_EQ(view.ScrollPosition(), spot);
        EXPECT_EQ(view.Bitmap().Width() < 2400, cold);
        WaitForPhoto(*form);
        EXPECT_FALSE(form->Picture->ShowsPreview());
        EXPECT_EQ(form->Picture->Source().Width(), 2400);
        EXPECT_EQ(view.Zoom(), 60);
        EXPECT_EQ(view.ScrollPosition(), spot);
        EXPECT_TRUE(form->ChannelPl->text().isEmpty());
    }
}

// A photo from the cache is turned by its record as a freshly decoded one, and
// a command given while the preview shows works on the photo itself.
TEST_F(PictureStepCache, CachedAndPreviewedPhotosGoThroughThePictureOwner)
{
    WritePhotos(3, 2400, 1600);
    auto form = Window();
    {
        catalogue::LockedItem record(form->Catalogue, 1);
        record->Rotation = 1;
    }
    form->SelectFile(0);
    form->Open1Click();
    ASSERT_TRUE(form->DecodedPictures->WaitFor(photos.Folder() + "p1.jpg"));
    form->NextFile();
    ASSERT_FALSE(form->PreviewShown());
    EXPECT_EQ(form->Picture->Source().Width(), 1600);
    EXPECT_EQ(form->Picture->Source().Height(), 2400);

    form->ForgetDecoded({});
    form->NextFile();
    ASSERT_TRUE(form->PreviewShown());
    form->Rolate_90Plus();
    EXPECT_FALSE(form->PreviewShown());
    EXPECT_EQ(form->Picture->Source().Width(), 1600) << "the photo itself, turned once";
    EXPECT_EQ(form->Picture->Source().Height(), 2400);
}

// A held key's step to a photo not decoded yet shows the file's thumbnail at
// once, enlarged to the photo's size, and decodes nothing; once the steps
// pause the photo replaces it. Without a thumbnail the step waits for the
// reduced decode, as an ordinary one does.
TEST_F(PictureStepCache, HeldKeyShowsTheThumbnailUntilThePhoto)
{
    WritePhotos(3, 2400, 1600);
    auto form = WindowOnFirstPhoto();
    ASSERT_EQ(QApplication::focusWidget(), form->ImageEn1);
    PictureView& view = *form->ImageEn1;
    for (const bool thumbnail : { true, false }) {
        SCOPED_TRACE(thumbnail ? "with its thumbnail" : "without a thumbnail");
        const int next = form->CurrentIndex() + 1;
        int32_t offset = -1;
        {
            catalogue::LockedItem record(form->Catalogue, next);
            std::swap(offset, record->ThumbOffset);
            if (thumbnail)
                record->ThumbOffset = offset;
        }
        if (thumbnail) {
            // Pure blue, unlike any pixel near the photo's centre.
            imaging::Bitmap mark;
            ASSERT_TRUE(form->CacheFile->ReadThumbnail(offset, mark));
            for (int y = 0; y < mark.Height(); ++y)
                for (int x = 0; x < mark.Width(); ++x)
                    std::copy_n("\xff\0\0", 3, mark.Row(y) + 3 * x);
            ASSERT_TRUE(form->CacheFile->RewriteThumbnail(offset, mark));
        }
        form->DecodedPictures->Want({});
        form->DecodedPictures->WaitIdle();
        form->ForgetDecoded({});
        uitest::TypeKey(form->ImageEn1, Qt::Key_Right, Qt::NoModifier, {}, true);
        QApplication::processEvents(); // the held key opens once no further step waits
        ASSERT_EQ(form->CurrentIndex(), next);
        ASSERT_TRUE(form->PreviewShown());
        EXPECT_EQ(form->ChannelPl->text().toStdString(), "プレビュー");
        EXPECT_EQ(view.PictureWidth(), 2400);
        EXPECT_EQ(view.PictureHeight(), 1600);
        const imaging::Bitmap& shown = view.Bitmap();
        EXPECT_GT(shown.Width(), 160) << "a thumbnail is enlarged to its size on screen";
        const uint8_t* centre = shown.Row(shown.Height() / 2) + shown.Width() / 2 * 3;
        EXPECT_EQ(centre[0] == 255 && centre[1] == 0 && centre[2] == 0, thumbnail); // blue, green, red
        EXPECT_FALSE(form->DecodedPictures->WaitFor(photos.Folder() + "p" + std::to_string(next) + ".jpg"))
            << "nothing decodes while the key is held";
        WaitForPhoto(*form);
        EXPECT_FALSE(form->Picture->ShowsPreview());
        EXPECT_EQ(form->Picture->Source().Width(), 2400);
    }
}

// Closing the window while the photo decodes ends cleanly, with nothing left to arrive.
TEST_F(PictureStepCache, ClosesWhileAPhotoDecodes)
{
    WritePhotos(2, 4000, 3000);
    auto form = Window();
    form->SelectFile(0);
    form->Open1Click();
    EXPECT_TRUE(form->PreviewShown());
    form->close();
    form.reset();
    QApplication::processEvents();
    QApplication::processEvents();
}

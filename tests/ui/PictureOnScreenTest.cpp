// The picture owner in the window: the guard of the commands that change the
// pixels, a new source under every view mode, and the live preview that is
// committed or dropped.
#include <QAction>
#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include "analysis/ViewModes.h"
#include "app/MainActions.h"
#include "app/MainForm.h"
#include "app/PictureOnScreen.h"
#include "catalogue/ui/ResizeDrawGrid.h"
#include "imaging/ImageIO.h"
#include "imaging/ui/PictureView.h"
#include "support/TestSupport.h"
#include "ui/UiTestSupport.h"

namespace {

using Rgb = std::array<int, 3>;

Rgb At(const imaging::Bitmap& b, int x, int y)
{
    const uint8_t* p = b.Row(y) + b.BytesPerPixel() * x;
    return { p[2], p[1], p[0] };
}

imaging::Bitmap Plain(int width, int height, uint8_t red, uint8_t green, uint8_t blue, int bits = 24)
{
    imaging::Bitmap b(width, height, bits);
    b.Fill(red, green, blue);
    return b;
}

class PictureOnScreenTest : public uitest::WindowTest {
protected:
    void SetUp() override
    {
        uitest::WindowTest::SetUp();
        photo = Plain(40, 30, 200, 100, 50);
        ASSERT_TRUE(imaging::SaveBmpFile(photos.Folder() + "a.bmp", photo));
        testsupport::WriteFile(photos.Folder() + "b.bmp", std::string("BM not a picture"));
        form = std::make_unique<TForm1>();
        form->AddCurrentFileView(&views);
        form->show();
        uitest::OpenFolderAndWait(*form, photos.Folder());
        form->SelectFile(0);
        form->Open1Click(form->DrawGrid1);
        ASSERT_EQ(form->Picture->Source(), photo);
    }
    void TearDown() override
    {
        form.reset();
        uitest::WindowTest::TearDown();
    }
    TPictureOnScreen& Picture() { return *form->Picture; }

    testsupport::TempDir photos;
    imaging::Bitmap photo;
    uitest::RecordingView views;
    std::unique_ptr<TForm1> form;
};

} // namespace

TEST_F(PictureOnScreenTest, APreviewDroppedLeavesTheViewAsItWasAndOneCommittedIsTheNewSource)
{
    const imaging::Bitmap preview = Plain(20, 60, 1, 2, 3);
    for (QAction* view : { form->Actions->CHANNEL_ALL, form->Actions->CHANNEL_R }) {
        SCOPED_TRACE(view->text().toStdString());
        view->trigger();
        const imaging::Bitmap before = Picture().Displayed();
        Picture().ShowPreview(preview);
        EXPECT_EQ(Picture().Displayed(), preview);
        EXPECT_EQ(Picture().Source(), photo);
        Picture().EndPreview(false);
        EXPECT_EQ(Picture().Displayed(), before);
        EXPECT_EQ(Picture().Source(), photo);
    }
    EXPECT_TRUE(views.edited.empty());

    // Committed under the red channel view: the red view of the new source.
    Picture().ShowPreview(preview);
    Picture().EndPreview(true);
    EXPECT_EQ(Picture().Source(), preview);
    EXPECT_EQ(At(Picture().Displayed(), 0, 0), (Rgb { 1, 1, 1 }));
    EXPECT_TRUE(form->Actions->CHANNEL_R->isChecked());
    EXPECT_TRUE(Picture().Edited());
    EXPECT_EQ(views.edited.size(), 1u);
    EXPECT_EQ(views.sourceWidth, 20);

    // Committed while the photo itself shows: the previewed picture is kept without a copy.
    form->Actions->CHANNEL_ALL->trigger();
    const imaging::Bitmap second = Plain(10, 10, 9, 8, 7);
    Picture().ShowPreview(second);
    Picture().EndPreview(true);
    EXPECT_EQ(Picture().Source(), second);
    EXPECT_EQ(Picture().Displayed(), second);
    EXPECT_EQ(views.edited.size(), 2u);
    // Nothing to end.
    Picture().EndPreview(true);
    EXPECT_EQ(views.edited.size(), 2u);
}

TEST_F(PictureOnScreenTest, TheGuardRefusesNoPictureAndMakesA32BitPicture24Bit)
{
    // A channel view goes back to the photo.
    form->Actions->CHANNEL_G->trigger();
    ASSERT_TRUE(Picture().PrepareEdit());
    EXPECT_EQ(Picture().Mode(), analysis::kModeAllChannels);
    EXPECT_EQ(Picture().Displayed(), photo);
    EXPECT_TRUE(form->Actions->CHANNEL_ALL->isChecked());
    EXPECT_FALSE(form->Actions->CHANNEL_G->isChecked());

    Picture().Open(Plain(6, 4, 30, 60, 90, 32));
    ASSERT_TRUE(Picture().PrepareEdit());
    EXPECT_EQ(Picture().Source(), Plain(6, 4, 30, 60, 90));
    EXPECT_EQ(Picture().Displayed().BitsPerPixel(), 24);

    // A file that fails to load: nothing to change, and a turn still turns the file's record.
    form->SelectFile(1);
    form->Open1Click(form->DrawGrid1);
    ASSERT_TRUE(Picture().Empty());
    EXPECT_FALSE(Picture().PrepareEdit());
    const size_t told = views.edited.size();
    form->Rolate_90Plus();
    EXPECT_EQ(catalogue::LockedItem(form->Catalogue, 1)->Rotation, 1);
    EXPECT_EQ(views.edited.size(), told);
    EXPECT_TRUE(Picture().Empty());
}

TEST_F(PictureOnScreenTest, ANewSourceIsShownThroughTheViewModeAndAFittedPictureStaysFitted)
{
    form->AutoFit1Click();
    form->ImageEn1->SetAutoFit(false);
    ASSERT_TRUE(form->ImageEn1->Fitted());
    form->Actions->CHANNEL_B->trigger();
    Picture().ReplaceSource(Plain(300, 20, 10, 20, 30));
    EXPECT_EQ(At(Picture().Displayed(), 5, 5), (Rgb { 30, 30, 30 }));
    EXPECT_TRUE(form->ImageEn1->Fitted());
    form->Actions->CHANNEL_ALL->trigger();
    Picture().ReplaceSource(Plain(20, 300, 10, 20, 30));
    EXPECT_EQ(Picture().Displayed(), Plain(20, 300, 10, 20, 30));
    EXPECT_TRUE(form->ImageEn1->Fitted());
    // Opening the file again forgets the edits.
    form->Open1Click(form->DrawGrid1);
    EXPECT_EQ(Picture().Source(), photo);
    EXPECT_FALSE(Picture().Edited());
}

TEST_F(PictureOnScreenTest, ThePictureStaysTheFilesOwnThroughTurnsOnly)
{
    ASSERT_TRUE(Picture().FileOrientation());
    form->Rolate_90Plus();
    form->Rolate_90Plus();
    form->RolateTool2Click();
    ASSERT_TRUE(Picture().FileOrientation());
    EXPECT_EQ(Picture().FileOrientation()->Rotation, 1);
    EXPECT_EQ(Picture().Source().Width(), 30);
    Picture().ReplaceSource(Plain(30, 40, 1, 2, 3)); // a command's result, even of the same size
    EXPECT_FALSE(Picture().FileOrientation());
    form->Rolate_90Plus();
    EXPECT_FALSE(Picture().FileOrientation());
    form->Open1Click(form->DrawGrid1); // opened again: the file's own, turned by the record
    ASSERT_TRUE(Picture().FileOrientation());
    EXPECT_EQ(Picture().FileOrientation()->Rotation, 2);
}

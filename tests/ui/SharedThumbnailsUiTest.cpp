// The window and the desktop's shared thumbnail cache: a folder opened again
// takes its thumbnails from the cache instead of decoding them, the setting
// keeps the cache alone, and the cells scrolled into view are made first.
#include <QApplication>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/MainForm.h"
#include "app/ThumbnailProgressEvent.h"
#include "catalogue/ui/ResizeDrawGrid.h"
#include "imaging/ImageIO.h"
#include "imaging/JpegEncode.h"
#include "support/TestSupport.h"
#include "ui/UiTestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::TempDir;

// Several opened folders are never decoded again because they use the shared cache. XDG_CACHE_HOME
// is pointed at this fresh folder, so every test starts with an empty shared cache of its own.
class SharedThumbnailsUi : public uitest::WindowTest {
protected:
    TempDir cacheHome;
    // cacheHome is declared before cacheEnv, so its path exists when the guard is built. The guard
    // is also destroyed first, so the variable is restored before the folder goes.
    testsupport::EnvGuard cacheEnv { "XDG_CACHE_HOME", cacheHome.Path().c_str() };

    // Photos too large to be quicker decoded than looked up.
    static void Photos(const TempDir& dir, int n)
    {
        // Every file gets the same encoded bytes: one 640 × 480 picture, encoded once and written
        // n times.
        imaging::Bitmap picture(640, 480);
        picture.Fill(30, 120, 200);
        std::vector<uint8_t> jpeg;
        ASSERT_TRUE(imaging::EncodeJpeg(picture, 80, jpeg));
        for (int i = 0; i < n; ++i)
            testsupport::WriteFile(dir.Path() / ("p" + std::to_string(i) + ".jpg"), jpeg);
    }
    int LargeEntries() const
    {
        // Returns 0 when the makers have never created the folder. Only direct entries are
        // counted, not subfolders.
        const fs::path large = cacheHome.Path() / "thumbnails" / "large";
        if (!fs::exists(large))
            return 0;
        return static_cast<int>(std::distance(fs::directory_iterator(large), fs::directory_iterator()));
    }
    static int Made(TForm1& form)
    {
        // Worker threads fill the records, so they are read under the catalogue's mutex.
        std::lock_guard lock(form.Catalogue.Mutex());
        int n = 0;
        for (int i = 0; i < form.Catalogue.Count(); ++i)
            n += form.Catalogue.At(i).ThumbOffset != -1;
        return n;
    }
};

// Counts the pictures the window's makers decode for the shared cache.
void CountDecodes(TForm1& form, std::atomic<int>& decodes)
{
    // This must be set before the folder is opened, so the makers it configures use the wrapped
    // reader. The previous reader is captured by value and still does the decoding. The counter is
    // atomic because the readers run on the makers' threads.
    form.ThumbnailMakerSetup = [&decodes](catalogue::TThumbnailMakerOptions& o) {
        o.readers.LoadPictureInBox = [&decodes, inner = o.readers.LoadPictureInBox](const std::string& name, int box,
                                         catalogue::TBoxedPicture& out, const platform::Progress& progress) {
            ++decodes;
            return inner(name, box, out, progress);
        };
    };
}

TEST_F(SharedThumbnailsUi, AFolderOpenedAgainTakesItsThumbnailsFromTheCache)
{
    TempDir photos, other;
    Photos(photos, 6);
    TForm1 form;
    form.show();
    std::atomic<int> decodes { 0 };
    CountDecodes(form, decodes);
    uitest::OpenFolderAndWait(form, photos.Folder());
    // On the first opening each of the six photos is decoded once and stored once in the cache's
    // large folder.
    EXPECT_EQ(decodes, 6);
    EXPECT_EQ(LargeEntries(), 6);
    // The empty folder in between makes the third opening a real change of folder rather than the
    // same one kept.
    uitest::OpenFolderAndWait(form, other.Folder());
    uitest::OpenFolderAndWait(form, photos.Folder());
    EXPECT_EQ(decodes, 6) << "nothing decoded the second time";
    EXPECT_EQ(Made(form), 6);
}

TEST_F(SharedThumbnailsUi, TheSettingKeepsTheCacheAlone)
{
    TempDir photos;
    Photos(photos, 3);
    TForm1 form;
    form.show();
    // The setting is turned off before the folder is opened, so the maker is set up without the
    // shared cache from the start.
    form.setup_SharedThumbnails = false;
    uitest::OpenFolderAndWait(form, photos.Folder());
    EXPECT_EQ(Made(form), 3);
    EXPECT_FALSE(fs::exists(cacheHome.Path() / "thumbnails")) << "nothing written to the shared cache";
}

TEST_F(SharedThumbnailsUi, TheCellsScrolledIntoViewAreMadeFirst)
{
    TempDir photos;
    imaging::Bitmap b(40, 30);
    b.Fill(200, 40, 40);
    // The names are zero-padded (p000 … p299), so name order matches the number and index 299 is
    // the last cell.
    for (int i = 0; i < 300; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "p%03d.bmp", i);
        ASSERT_TRUE(imaging::SaveBmpFile((photos.Path() / name).string(), b));
    }
    TForm1 form;
    form.resize(900, 600);
    form.show();
    std::vector<int> seen;
    struct Log : QObject {
        std::vector<int>* seen;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == TThumbnailProgressEvent::kType)
                seen->push_back(static_cast<TThumbnailProgressEvent*>(event)->wParam);
            return false;
        }
    } log;
    log.seen = &seen;
    form.installEventFilter(&log);
    // One worker with a 2 ms pause per record makes the pass take at least 600 ms. The order of
    // progress messages is then the order the cells are made, and the scroll lands mid-pass.
    form.ThumbnailMakerSetup = [](catalogue::TThumbnailMakerOptions& o) {
        o.workers = 1;
        o.beforeRecord = [](int) { std::this_thread::sleep_for(2ms); };
    };
    form.FolderOpen(QString::fromStdString(photos.Path().string()), false);
    const auto until = [](auto pred) {
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (!pred() && std::chrono::steady_clock::now() < end)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        return pred();
    };
    // Waiting for five messages makes sure the pass has started on the first visible cells before
    // the view moves.
    ASSERT_TRUE(until([&] { return seen.size() >= 5; }));
    QScrollBar* bar = form.DrawGrid1->verticalScrollBar();
    bar->setValue(bar->maximum());
    ASSERT_TRUE(until([&] { return !seen.empty() && seen.back() == -2; }));
    // An index that never reported gets seen.size(), so it ranks after every reported one.
    const auto at = [&](int index) { return std::find(seen.begin(), seen.end(), index) - seen.begin(); };
    EXPECT_LT(at(299), at(150)) << "the last cell, scrolled into view, comes before the middle";
    EXPECT_LT(at(0), at(299)) << "the first cells were in view at the start";
}

} // namespace

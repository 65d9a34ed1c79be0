// The colour-management settings dialog: its menus of installed profiles,
// the texts of a chosen profile, the settings it gives back, and the
// desktop's published monitor profile; long names and profiles installed twice.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <filesystem>
#include <memory>

#include "colour/ui/ICCDialog.h"
#include "platform/ui/ElidedField.h"
#include "support/ColourTestSupport.h"
#include "support/TestSupport.h"
#include "ui/UiTestSupport.h"

namespace {

// Builds an sRGB profile, gives it the requested device class and an English description, and
// returns the saved bytes, so the tests control each profile's class and its menu caption.
std::vector<uint8_t> Described(cmsProfileClassSignature deviceClass, const char* description)
{
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    cmsSetDeviceClass(profile, deviceClass);
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(text, "en", "US", description);
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, text);
    cmsMLUfree(text);
    return colourtest::SaveProfile(profile);
}

// Lists a menu's entries as text, with separators as "-", so that a whole menu can be compared
// against a single list.
QStringList Captions(QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// Returns the first entry whose text matches exactly, or nullptr when there is none.
QAction* Entry(QMenu* menu, const QString& caption)
{
    for (QAction* a : menu->actions())
        if (a->text() == caption)
            return a;
    return nullptr;
}

// Fixture: writes profiles of several device classes, one of them in a subfolder with an
// upper-case extension, plus a CMYK profile and a 100-byte file that is not a profile; then it
// points the dialog at the folder.
class ICCDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uitest::EnsureApp();
        dialog = std::make_unique<TICCDialog>();
        std::filesystem::create_directories(dir.Path() / "sub");
        screen = colourtest::WriteProfile(dir.Path(), "screen.icc", Described(cmsSigDisplayClass, "My screen"));
        scanner = colourtest::WriteProfile(dir.Path() / "sub", "scan.ICM", Described(cmsSigInputClass, "My scanner"));
        colourtest::WriteProfile(dir.Path(), "space.icc", Described(cmsSigColorSpaceClass, "Working space"));
        colourtest::WriteProfile(dir.Path(), "printer.icm", Described(cmsSigOutputClass, "Printer"));
        colourtest::WriteProfile(dir.Path(), "cmyk.icc", colourtest::CmykProfileBytes());
        colourtest::WriteProfile(dir.Path(), "broken.icc", std::vector<uint8_t>(100, 3));
        // Set after all the files exist, so the listing sees every one of them.
        dialog->SetProfileFolders({ dir.Path().string() });
    }
    testsupport::TempDir dir;
    std::string screen, scanner;
    std::unique_ptr<TICCDialog> dialog;
};

TEST_F(ICCDialogTest, MenusListTheProfilesOfTheirClasses)
{
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("色管理の設定"));
    // The input menu holds the file item, the three built-in profiles, and then only the
    // colour-space and input-class profiles; the scanner in the subfolder is found too.
    const QStringList input = { QStringLiteral("ファイルを指定(&O)"), "-", QStringLiteral("sRGB 内蔵プロファイル"),
        QStringLiteral("NTSC 内蔵プロファイル"), QStringLiteral("AdobeRGB 内蔵プロファイル"), "-",
        QStringLiteral("Working space"), QStringLiteral("My scanner") };
    EXPECT_EQ(Captions(dialog->InputMenu), input);
    // The monitor menu takes the output-class and display-class profiles, and the CMYK profile and
    // the broken file are absent from it.
    const QStringList monitor
        = { QStringLiteral("ファイルを指定(&O)"), "-", QStringLiteral("Printer"), QStringLiteral("My screen") };
    EXPECT_EQ(Captions(dialog->MonitorMenu), monitor);
}

TEST_F(ICCDialogTest, ChoicesShowTheirTextsAndComeBackAsSettings)
{
    colour::ColourSettings stored;
    stored.InputProfileName = "NTSC";
    stored.OutputProfileName = screen;
    stored.EnableICM = true;
    stored.UseICC = false;
    stored.UseMaker = true;
    stored.UseWB = false;
    stored.ICCMatch = 2;
    dialog->SetSettings(stored);
    dialog->show();
    // A built-in profile is shown by its caption with an empty description, and a file profile is
    // shown by its description.
    EXPECT_EQ(dialog->title1->text(), QStringLiteral("NTSC 内蔵プロファイル"));
    EXPECT_EQ(dialog->desc1->text(), QString());
    EXPECT_EQ(dialog->title2->text(), QStringLiteral("My screen"));
    EXPECT_EQ(dialog->ICCMatch->currentText(), QStringLiteral("彩度(グラフィックス)"));
    const colour::ColourSettings same = dialog->Settings();
    EXPECT_EQ(same.InputProfileName, "NTSC");
    EXPECT_EQ(same.OutputProfileName, screen);
    EXPECT_TRUE(same.EnableICM);
    EXPECT_FALSE(same.UseICC);
    EXPECT_FALSE(same.UseWB);
    EXPECT_EQ(same.ICCMatch, 2);

    Entry(dialog->InputMenu, QStringLiteral("AdobeRGB 内蔵プロファイル"))->trigger();
    // Built-in choices are stored by name, and file choices are stored by full path.
    EXPECT_EQ(dialog->Settings().InputProfileName, "AdobeRGB"); // the name, not a path
    EXPECT_EQ(dialog->title1->text(), QStringLiteral("AdobeRGB 内蔵プロファイル"));
    Entry(dialog->InputMenu, QStringLiteral("My scanner"))->trigger();
    EXPECT_EQ(dialog->Settings().InputProfileName, scanner);
    EXPECT_EQ(dialog->desc1->text(), QStringLiteral("My scanner"));

    // A profile that does not open replaces the previous texts and is still stored.
    const std::string broken = (dir.Path() / "broken.icc").string();
    // A file that cannot be read as a profile still becomes the setting; its title falls back to
    // the file name.
    dialog->openicmfile2(broken);
    EXPECT_EQ(dialog->title2->text(), QStringLiteral("broken.icc"));
    EXPECT_EQ(dialog->desc2->text(), QStringLiteral("破損しています"));
    EXPECT_EQ(dialog->Settings().OutputProfileName, broken);
    // An empty path clears both the texts and the setting.
    dialog->openicmfile2("");
    EXPECT_TRUE(dialog->title2->text().isEmpty());
    EXPECT_TRUE(dialog->Settings().OutputProfileName.empty());

    // An intent outside the list is kept as stored.
    stored.ICCMatch = 7;
    dialog->SetSettings(stored);
    EXPECT_EQ(dialog->Settings().ICCMatch, 7);
}

TEST_F(ICCDialogTest, TheDesktopProfileIsOfferedOnlyWithoutAMonitorProfile)
{
    const std::vector<uint8_t> published = Described(cmsSigDisplayClass, "Desktop panel");
    // The folders on this path do not exist yet, and picking the entry writes the published bytes
    // there.
    const std::string save = (dir.Path() / "user/color/desktop-monitor.icc").string();
    dialog->SetSettings({});
    dialog->SetDesktopProfile(published, save);
    QAction* entry = Entry(dialog->MonitorMenu, TICCDialog::kDesktopEntry);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(dialog->Settings().OutputProfileName.empty()); // nothing changes before it is picked
    entry->trigger();
    EXPECT_EQ(dialog->Settings().OutputProfileName, save);
    EXPECT_EQ(testsupport::ReadFile(save), published);
    EXPECT_EQ(dialog->title2->text(), QStringLiteral("Desktop panel"));

    // Once a monitor profile is configured, the same call offers no desktop entry.
    colour::ColourSettings configured;
    configured.OutputProfileName = screen;
    dialog->SetSettings(configured);
    dialog->SetDesktopProfile(published, save);
    EXPECT_EQ(Entry(dialog->MonitorMenu, TICCDialog::kDesktopEntry), nullptr);
}

TEST_F(ICCDialogTest, TwinProfilesAreToldApartAndLongNamesKeepBothEnds)
{
    // Two profiles with the same description are told apart by their file names, appended after
    // two spaces, and their tooltips give the full paths.
    const std::string twin
        = colourtest::WriteProfile(dir.Path(), "screen-copy.icc", Described(cmsSigDisplayClass, "My screen"));
    const std::string head = "Long display profile name from a calibration run";
    const std::string longName = head + " with many words at the end of it, final part";
    const std::string longPath
        = colourtest::WriteProfile(dir.Path(), "long.icc", Described(cmsSigDisplayClass, longName.c_str()));
    // Rebuilds the menus so that the two files written in this test are listed.
    dialog->FillCombo();
    QAction* first = Entry(dialog->MonitorMenu, QStringLiteral("My screen  (screen.icc)"));
    QAction* second = Entry(dialog->MonitorMenu, QStringLiteral("My screen  (screen-copy.icc)"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->toolTip().toStdString(), screen);
    EXPECT_EQ(second->toolTip().toStdString(), twin);
    EXPECT_TRUE(dialog->MonitorMenu->toolTipsVisible());

    // At the dialog's own size the long description shows its start and its end.
    dialog->show();
    dialog->openicmfile2(longPath);
    const QString shown = dialog->desc2->shownText();
    EXPECT_EQ(dialog->desc2->text().toStdString(), longName);
    EXPECT_EQ(dialog->desc2->toolTip().toStdString(), longName);
    // The description is shortened with an ellipsis in the middle, keeping its start and its end,
    // while its text and tooltip keep the full name.
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Long"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("part"))) << shown.toStdString();
}

} // namespace

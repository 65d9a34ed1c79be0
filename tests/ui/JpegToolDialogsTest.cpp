// The rotation and marker-editor dialogs: stored settings, enabling rules,
// and what they hand to the JPEG tools.
#include "ui/UiTestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "jpegtools/ui/EditMakerDialog.h"
#include "jpegtools/ui/LossLessDialog.h"
#include "platform/Registry.h"

namespace {

// Each test gets a fresh temporary folder and a store over registry.reg inside it. store is
// declared after dir, so dir is built first and its path exists when store is initialised.
struct DialogTest : ::testing::Test {
    void SetUp() override { uitest::EnsureApp(); }
    testsupport::TempDir dir;
    platform::RegistryStore store { (dir.Path() / "registry.reg").string() };
};

} // namespace

TEST_F(DialogTest, LosslessSettingsAreStoredAlsoOnCancelAndReadBack)
{
    {
        TLossLessDialog dialog(store);
        EXPECT_TRUE(dialog.Trashbox->isChecked()); // defaults without stored values
        EXPECT_FALSE(dialog.Conform->isChecked());
        EXPECT_TRUE(dialog.Def->isChecked());
        dialog.Rename->setChecked(true);
        dialog.Conform->setChecked(true);
        // Closing with reject still stores the options; the second dialog must see Rename and
        // Conform.
        dialog.reject();
    }
    // A new store over the same path reads the file again, so only what the first dialog wrote
    // reaches this dialog.
    platform::RegistryStore reread(store.Path());
    TLossLessDialog dialog(reread);
    EXPECT_TRUE(dialog.Rename->isChecked());
    EXPECT_TRUE(dialog.Conform->isChecked());
    dialog.Rolate180->setChecked(true);
    const jpegtools::LosslessSettings s = dialog.Settings();
    EXPECT_FALSE(s.useCurrentRotation);
    // With 180° chosen, the code is 2 whatever the viewer's rotation, here 3. With Def the
    // viewer's value passes through: 3 gives 3.
    EXPECT_EQ(jpegtools::RotationCode(s, 3), 2);
    EXPECT_EQ(s.mode, jpegtools::SaveMode::Rename);
    dialog.Def->setChecked(true);
    EXPECT_EQ(jpegtools::RotationCode(dialog.Settings(), 0), 0); // Def with no viewer rotation: skipped
    EXPECT_EQ(jpegtools::RotationCode(dialog.Settings(), 3), 3);
}

TEST_F(DialogTest, MarkerEditorEnablesOkOnlyWhenSomethingChanges)
{
    // All four combinations: the JFIF conversion follows Exif, and the profile delete and save
    // buttons follow the profile. The two "unchanged" labels name what the file holds.
    for (const bool hasExif : { false, true })
        for (const bool hasProfile : { false, true }) {
            TEditMakerDialog dialog;
            dialog.Setup(hasExif, hasProfile, QStringLiteral("古いコメント"));
            EXPECT_EQ(dialog.convJFIF->isEnabled(), hasExif);
            EXPECT_EQ(dialog.DelICC->isEnabled(), hasProfile);
            EXPECT_EQ(dialog.saveicmbutton->isEnabled(), hasProfile);
            EXPECT_EQ(dialog.noEdit->text(),
                hasProfile ? QStringLiteral("変更しない (内蔵)") : QStringLiteral("変更しない (なし)"));
            EXPECT_EQ(dialog.noEditExif->text(),
                hasExif ? QStringLiteral("変更しない (EXIF)") : QStringLiteral("変更しない (JFIF)"));
            EXPECT_EQ(dialog.title1->text(), QStringLiteral("未選択"));
            EXPECT_FALSE(dialog.ElGraphicButton1->isEnabled());
            // OK (ElGraphicButton1) is enabled only while the comment differs from the text given
            // to Setup. Typing the original back disables it again.
            dialog.comment->setPlainText(QStringLiteral("新しい"));
            EXPECT_TRUE(dialog.ElGraphicButton1->isEnabled());
            dialog.comment->setPlainText(QStringLiteral("古いコメント"));
            EXPECT_FALSE(dialog.ElGraphicButton1->isEnabled());
            if (hasProfile) {
                // Deleting the profile counts as a change by itself; Edit reports it while the
                // comment is still unchanged.
                dialog.DelICC->click();
                EXPECT_TRUE(dialog.ElGraphicButton1->isEnabled());
                jpegtools::MarkerEdit edit;
                std::string error;
                ASSERT_TRUE(dialog.Edit(edit, error));
                EXPECT_EQ(edit.icc, jpegtools::IccChange::Delete);
                EXPECT_FALSE(edit.CommentChanged());
            }
            // No save option was touched, so the mode is Rewrite in every combination.
            EXPECT_EQ(dialog.Mode(), jpegtools::SaveMode::Rewrite);
        }
    // A comment with CR LF line ends, as a Windows program writes it, is shown
    // with LF: untouched, it counts as unchanged and OK stays disabled.
    {
        TEditMakerDialog dialog;
        dialog.Setup(true, true, QStringLiteral("一行目\r\n二行目\r\n"));
        EXPECT_EQ(dialog.comment->toPlainText(), QStringLiteral("一行目\n二行目\n"));
        EXPECT_FALSE(dialog.ElGraphicButton1->isEnabled());
        dialog.DelICC->click();
        jpegtools::MarkerEdit edit;
        std::string error;
        ASSERT_TRUE(dialog.Edit(edit, error));
        EXPECT_FALSE(edit.CommentChanged());
    }
    // A long comment is cut to 1,023 characters.
    TEditMakerDialog dialog;
    dialog.Setup(true, false, QString());
    // Of 1500 characters, 1023 remain when read back straight after setting, so the cut happens as
    // the text is set.
    dialog.comment->setPlainText(QString(1500, QLatin1Char('a')));
    EXPECT_EQ(dialog.comment->toPlainText().size(), 1023);
}

// Message boxes carry Japanese button texts and the program's captions.
#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/ui/MessageBoxes.h"
#include "ui/UiTestSupport.h"

TEST(MessageBoxes, EveryStandardButtonIsJapanese)
{
    // Widgets need a QApplication, so one must exist before any box is made.
    uitest::EnsureApp();
    // Each case pairs a set of standard buttons with the captions they should carry.
    const struct {
        QMessageBox::StandardButtons buttons;
        QStringList texts;
    } cases[] = {
        { QMessageBox::Yes | QMessageBox::No, { "はい(&Y)", "いいえ(&N)" } },
        { QMessageBox::Ok, { "OK" } },
        { QMessageBox::Ok | QMessageBox::Cancel, { "OK", "キャンセル" } },
        { QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::Cancel,
            { "はい(&Y)", "すべてはい(&A)", "いいえ(&N)", "キャンセル" } },
    };
    for (const auto& c : cases) {
        // Each box is built with no parent, a question icon, the caption "確認" and the case's
        // buttons.
        auto box
            = MakeMessageBox(nullptr, QMessageBox::Question, QStringLiteral("確認"), QStringLiteral("?"), c.buttons);
        QStringList texts;
        for (QAbstractButton* b : box->buttons())
            texts << b->text();
        // Both lists are sorted before comparing, because the order in which the buttons are laid
        // out depends on the platform style.
        texts.sort();
        QStringList expected = c.texts;
        expected.sort();
        EXPECT_EQ(texts, expected);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("確認"));
    }
}

TEST(MessageBoxes, AskYesNoAnswersWithTheButtonChosen)
{
    uitest::EnsureApp();
    // Runs once answering Yes and once answering No.
    for (const bool yes : { true, false }) {
        // A zero-delay timer fires inside the modal loop that AskYesNo runs, after the box is
        // shown, so activeModalWidget finds the box and the lambda clicks the chosen button.
        QTimer::singleShot(0, [yes] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A failure here returns only from the lambda.
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), QStringLiteral("確認"));
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        // AskYesNo returns true for Yes and false for No, and it titles its box "確認" without being
        // given a caption.
        EXPECT_EQ(AskYesNo(nullptr, QStringLiteral("先頭のファイルに戻りますか？")), yes);
    }
}

// Stepping through the folder by keys in the picture view: a menu shortcut
// steps once however its keys are let go, and a bare arrow steps on release.
#include <QApplication>
#include <QKeyEvent>
#include <chrono>
#include <gtest/gtest.h>

#include "app/MainForm.h"
#include "catalogue/ui/ResizeDrawGrid.h"
#include "imaging/ImageIO.h"
#include "imaging/ui/PictureView.h"
#include "support/TestSupport.h"
#include "ui/UiTestSupport.h"

namespace {

// Each test builds its own window over a temporary folder of four BMP files, so no step or key
// state carries over from one test or loop pass to the next.
class PictureStepKeys : public uitest::WindowTest {
protected:
    // Files s0 to s3 are 10 + i pixels wide and 10 high, so the shown bitmap's width names the
    // open file: index 2 shows a width of 12. The window is returned with index 1 open and focus
    // in the picture view.
    std::unique_ptr<TForm1> OpenSecondOfFour()
    {
        for (int i = 0; i < 4; ++i)
            imaging::SaveBmpFile(photos.Folder() + "s" + std::to_string(i) + ".bmp", imaging::Bitmap(10 + i, 10));
        auto form = std::make_unique<TForm1>();
        form->show();
        form->FolderOpen(QString::fromStdString(photos.Folder()), false);
        // The grid needs all four entries before a file can be selected by index.
        uitest::WaitForThumbnails(*form);
        QApplication::setActiveWindow(form.get());
        // Every question is answered with false, so no dialog stops a step.
        form->Confirm = [](const QString&) { return false; };
        form->SelectFile(1);
        form->Open1Click(form->DrawGrid1);
        return form;
    }
    // sendEvent delivers at once, so each step shows in CurrentIndex on return. The modifiers must
    // match the keyboard state the release would carry: an arrow let go while Alt is still down
    // carries AltModifier.
    static void Send(QWidget* target, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent event(type, key, modifiers);
        QApplication::sendEvent(target, &event);
    }

    testsupport::TempDir photos;
};

} // namespace

TEST_F(PictureStepKeys, AltArrowStepsOnceWhicheverKeyIsReleasedFirst)
{
    for (const bool altFirst : { true, false }) {
        SCOPED_TRACE(altFirst ? "Alt released first" : "arrow released first");
        auto form = OpenSecondOfFour();
        QWidget* view = form->ImageEn1;
        ASSERT_EQ(QApplication::focusWidget(), view);
        Send(view, QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        Send(view, QEvent::KeyPress, Qt::Key_Right, Qt::AltModifier);
        // The Alt+Right press steps at once, from 1 to 2.
        EXPECT_EQ(form->CurrentIndex(), 2);
        if (altFirst) {
            Send(view, QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
            Send(view, QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
        } else {
            Send(view, QEvent::KeyRelease, Qt::Key_Right, Qt::AltModifier);
            Send(view, QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        }
        // Neither order of release adds a second step.
        EXPECT_EQ(form->CurrentIndex(), 2);
        // A width of 12 proves s2.bmp is shown, not only the index.
        EXPECT_EQ(form->ImageEn1->Bitmap().Width(), 12);

        // The bare arrow still steps, once, when it is let go.
        uitest::TypeKey(view, Qt::Key_Right);
        EXPECT_EQ(form->CurrentIndex(), 3);
    }
}

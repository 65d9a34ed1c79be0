// The way a picture command changes the picture: the picture owner's guard,
// the command's dialog, then its step from the source into a new picture with
// the task text and the progress bar, the result becoming the new source.
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <exception>

#include "app/MainForm.h"
#include "app/PictureOnScreen.h"

bool TForm1::RunDialog(QDialog& dialog)
{
    return DialogHook ? DialogHook(dialog) : dialog.exec() == QDialog::Accepted;
}

bool TForm1::RunPictureStep(const QString& task, const TPictureStep& step)
{
    if (!Picture->PrepareEdit())
        return false;
    ShowTaskText(task);
    imaging::Bitmap result;
    bool done = true;
    try {
        step(Picture->Source(), result, TaskBarProgress());
    } catch (const std::exception&) {
        // Out of memory or a failed read: the picture stays as it was.
        done = false;
    }
    EndTask();
    if (!done || result.Empty())
        return false;
    Picture->ReplaceSource(std::move(result));
    return true;
}

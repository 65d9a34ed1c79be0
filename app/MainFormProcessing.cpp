// The way a picture command changes the picture: the picture owner's guard,
// the command's dialog, then its step from the source into a new picture with
// the task text and the progress bar, the result becoming the new source.
#include <QLabel>
#include <QProgressBar>
#include <exception>

#include "app/MainForm.h"
#include "app/PictureOnScreen.h"

bool TForm1::RunPictureStep(const QString& task, const processing::PictureStep& step)
{
    if (!Picture->PrepareEdit())
        return false;
    // A quick step without a task text (a turn) leaves the status bar to the thumbnail maker's task.
    const bool shown = !task.isEmpty();
    if (shown)
        ShowTaskText(task);
    imaging::Bitmap result;
    bool done = true;
    try {
        step(Picture->Source(), result, shown ? TaskBarProgress() : platform::Progress());
    } catch (const std::exception&) {
        // Out of memory or a failed read: the picture stays as it was.
        done = false;
    }
    if (shown)
        EndTask();
    if (!done || result.Empty())
        return false;
    Picture->ReplaceSource(std::move(result));
    return true;
}

// The commands of the image-processing menu, each to be: the guard, its dialog
// (ExecDialog; tests answer it through RunDialog), then RunPictureStep with its core
// function from processing/ (docs/ARCHITECTURE.md, "Adding a picture command").
void TForm1::aaa1Click()
{
}

void TForm1::N57Click()
{
}

void TForm1::N56Click()
{
}

void TForm1::NoiseReductionClick()
{
}

void TForm1::N65Click()
{
}

void TForm1::N55Click()
{
}

#pragma once
// What a dialog is given to work on the picture in the picture view: the
// unaltered picture the commands start from, and a live preview in the view.
// The main window's picture owner implements it; a dialog in a subsystem's
// ui/ folder takes an IPictureEditor& and never includes the window.

#include "imaging/Bitmap.h"

class IPictureEditor {
public:
    virtual ~IPictureEditor() = default;
    // The unaltered picture (what the all-channel view shows); 24-bit once
    // the window's guard has let a command run.
    virtual const imaging::Bitmap& Source() const = 0;
    // Shows `preview` in the picture view in place of the picture; the source
    // stays as it is. Called again, the newer preview replaces the older.
    virtual void ShowPreview(imaging::Bitmap preview) = 0;
    // Ends the preview: with `commit` the previewed picture becomes the new
    // source (as a command's result does), otherwise the view shows exactly
    // what it showed before the preview. Nothing happens without a preview.
    virtual void EndPreview(bool commit) = 0;
};

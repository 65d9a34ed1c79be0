#pragma once
// What a panel beside the file views implements to follow the current file:
// the main window tells every registered view when the current file changes
// (or is refreshed), and when the picture on screen changes: a picture of the
// file opened, or its source picture changed by a command.

#include "catalogue/ImageCache.h"
#include "imaging/Bitmap.h"

// The file a view is told about. Record is valid only during the call, with the
// catalogue's lock held; Index -1 (Record null) means no file: the view empties.
struct TCurrentFile {
    int Index = -1;
    const catalogue::TImageCache* Record = nullptr;
};

// Why the picture on screen changed.
enum class TPictureChange {
    Opened, // a picture of the file was loaded, oriented and colour-managed when asked
    Edited, // a command changed the source picture (a turn, a filter, a committed preview)
};

class ICurrentFileView {
public:
    virtual ~ICurrentFileView() = default;
    // Called while the information pane is visible each time the window shows a
    // file; an Index of -1 first when the view must drop what it holds (another
    // folder, no selection, or new data of the same file to be taken afresh).
    virtual void CurrentFileChanged(const TCurrentFile& file) = 0;
    // Called when a picture of the file has been opened and after every change
    // of its source picture; `source` is the unaltered picture, not a channel,
    // clipping or colour-managed view of it.
    virtual void PictureChanged(const TCurrentFile& file, const imaging::Bitmap& source, TPictureChange change)
    {
        (void)file;
        (void)source;
        (void)change;
    }
};

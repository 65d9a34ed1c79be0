#pragma once
// Feeds the histogram panel from the current file: its stored histogram when
// it has one, otherwise a preview from its cached thumbnail; and, once a
// command has changed the picture on screen, the tables of that picture.

#include "app/CurrentFileView.h"

class TForm1;
class THistogramFrame;

class THistogramFileView : public ICurrentFileView {
public:
    THistogramFileView(TForm1& window, THistogramFrame& panel)
        : window_(window)
        , panel_(panel)
    {
    }
    void CurrentFileChanged(const TCurrentFile& file) override;
    void PictureChanged(const TCurrentFile& file, const imaging::Bitmap& source, TPictureChange change) override;

private:
    // The panel shows the tables of an edited picture rather than the file's.
    bool edited_ = false;
    TForm1& window_;
    THistogramFrame& panel_;
};

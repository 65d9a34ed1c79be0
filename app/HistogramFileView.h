#pragma once
// Feeds the histogram panel from the current file: its stored histogram when
// it has one, otherwise a preview from its cached thumbnail; and, once a
// command has changed the picture on screen, the tables of that picture.

#include "app/CurrentFileView.h"

class TForm1;
class THistogramFrame;
class TEventHook;

class THistogramFileView : public ICurrentFileView {
public:
    THistogramFileView(TForm1& window, THistogramFrame& panel);
    ~THistogramFileView() override;
    void CurrentFileChanged(const TCurrentFile& file) override;
    void PictureChanged(const TCurrentFile& file, const imaging::Bitmap& source, TPictureChange change) override;

private:
    // Counts a picture into the panel's tables and redraws a histogram chart.
    // The colour charts read the file itself, so they are not drawn again.
    void ShowTables(const imaging::Bitmap& picture);

    TForm1& window_;
    THistogramFrame& panel_;
    // The panel is for an edited picture rather than the file itself.
    bool edited_ = false;
    // The edited picture's tables are still to be counted: the picture view
    // hides the panel, so they are counted when it shows again.
    bool pending_ = false;
    TEventHook* showHook_ = nullptr;
};

#pragma once
// TImageAdjustment (画像補正): the image correction dialog. The level page's
// six sliders give the correction's parameters, each with a check box that
// shows whether it is away from its neutral position; every move corrects the
// small preview picture and draws the tone curves at once, and, once a live
// preview is started, the picture in the picture view follows on a worker
// thread. The processing page chooses the correction from a JPEG file's own
// Y, Cb, Cr samples (`direct`).

#include <QDialog>
#include <array>
#include <memory>

#include "imaging/Bitmap.h"
#include "processing/Correction.h"

class IPictureEditor;
class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QTabWidget;
class TCorrectionLivePreview;

class TImageAdjustment : public QDialog {
    Q_OBJECT
public:
    explicit TImageAdjustment(QWidget* parent = nullptr);
    ~TImageAdjustment() override;

    // Whether the correction can work from the file's own samples, and if not, why.
    enum class DirectUse {
        Available, // a JPEG file shown as the file holds it (turned or not)
        NotJpeg, // the file is not a JPEG file
        Changed, // the picture shown is no longer the file's own (trimmed, filtered, ...)
    };
    void SetDirectUse(DirectUse use);
    // The small picture the preview corrects (the picture fitted into 160 × 120); runs Button1Click.
    void SetPreviewSource(imaging::Bitmap picture);
    // Shows the correction live on the editor's picture from now on; the
    // caller ends the preview (EndPreview) after the dialog.
    void StartLivePreview(IPictureEditor& editor);
    // Waits for the live preview to show the sliders' correction (tests, and before the result is made).
    void FlushLivePreview();
    // Ends the live preview's worker; the preview stays shown.
    void StopLivePreview();

    // The sliders' positions, and the parameters read from them.
    processing::CorrectionSliders Sliders() const;
    processing::CorrectionParams Params() const { return Sliders().Params(); }
    // `direct` is checked and usable.
    bool Direct() const;

    // Recomputes the preview picture and the curves (and asks for the live preview).
    void Button1Click();
    // The picture `sample` shows: the corrected small picture.
    const imaging::Bitmap& SamplePicture() const { return sampled_; }

    // The check boxes and sliders in the table's order: gamma, contrast,
    // brightness, red, green, blue.
    QCheckBox* ElCheckBox1 = nullptr; // ガンマ補正
    QCheckBox* ElCheckBox6 = nullptr; // コントラスト
    QCheckBox* ElCheckBox5 = nullptr; // 明るさ補正
    QCheckBox* ElCheckBox2 = nullptr; // 赤(R)
    QCheckBox* ElCheckBox3 = nullptr; // 緑(G)
    QCheckBox* ElCheckBox4 = nullptr; // 青(B)
    QSlider* ElTrackBar1 = nullptr;
    QSlider* ElTrackBar6 = nullptr;
    QSlider* ElTrackBar2 = nullptr;
    QSlider* ElTrackBar3 = nullptr;
    QSlider* ElTrackBar4 = nullptr;
    QSlider* ElTrackBar5 = nullptr;
    QLabel* sample = nullptr;
    QLabel* Image1 = nullptr;
    QCheckBox* direct = nullptr;
    QLabel* DirectNote = nullptr;
    QTabWidget* Pages = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* ApplyButton = nullptr;

protected:
    // Enter closes with OK (or clicks the focused button) when it is let go,
    // and only after it was pressed here: an Enter that opened the dialog
    // elsewhere does not close it.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    struct Control {
        QCheckBox* check;
        QSlider* slider;
    };
    std::array<Control, 6> Controls() const;
    // ElTrackBarNChange: the check box follows the slider, then the preview.
    void SliderChanged(const Control& control);
    // ElCheckBoxNClick: a cleared box sends its slider back to 50.
    void CheckClicked(const Control& control);
    void DrawCurves(const processing::CorrectionParams& params);

    imaging::Bitmap previewSource_, sampled_;
    DirectUse directUse_ = DirectUse::Available;
    std::unique_ptr<TCorrectionLivePreview> live_;
    bool enterPressed_ = false;
};

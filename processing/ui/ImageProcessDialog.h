#pragma once
// TImageProcessDialog: the dialog of the picture commands of the processing
// menu. Four pages without tabs, one per command; the command shows its page
// and the caption, and reads the values after OK. It is made for each
// command, so every value starts from its default.
//   ElTabSheet1  long-exposure noise: the dark frame's file and the threshold
//   ElTabSheet3  near-pixel blur: the strength
//   ElTabSheet2  fixed-aspect trimming: the ratio, portrait, a schematic preview
//   ElTabSheet4  resizing: percent, width and height coupled, the filter

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

#include "imaging/Resample.h"
#include "processing/Resize.h"
#include "processing/Trim.h"

class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QStackedWidget;

class TImageProcessDialog : public QDialog {
    Q_OBJECT
public:
    explicit TImageProcessDialog(QWidget* parent = nullptr);
    ~TImageProcessDialog() override;

    // Each shows its page and sets the caption. The geometry pages take the
    // picture's size at the moment the dialog opens.
    void ShowNoisePage();
    void ShowBlurPage();
    void ShowAspectPage(int width, int height);
    void ShowResizePage(int width, int height);

    // The values after OK.
    QString NoiseFile() const;
    int Threshold() const;
    int Strength() const;
    processing::TrimParams Trim() const;
    processing::ResizeParams Resize() const;

    // --- The aspect page's handlers
    // Redraws the preview for the chosen ratio (the list's change and the portrait box's click).
    void SelAspectChange();
    // Draws the picture box and the hatched trim box of ratio a : b on PreImage.
    void DrawPreRect(int a, int b);
    // --- The resize page's handlers: each sets the other two edits, the radio buttons and OK.
    void ElSpinEdit1Change(int width);
    void ElSpinEdit2Change(int height);
    void ElSpinEdit3Change(int percent);

    // The browse button of the noise page (tests answer its file dialog here).
    void BrowseClick();
    std::function<bool(QFileDialog&)> RunFileDialog;

    QStackedWidget* Pages = nullptr;
    QWidget* ElTabSheet1 = nullptr;
    QWidget* ElTabSheet2 = nullptr;
    QWidget* ElTabSheet3 = nullptr;
    QWidget* ElTabSheet4 = nullptr;
    // Noise page.
    QLineEdit* FileEdit = nullptr;
    QPushButton* FileButton = nullptr;
    QSlider* ElTrackBar1 = nullptr;
    // Blur page.
    QSlider* Value = nullptr;
    // Aspect page.
    QLabel* PreImage = nullptr;
    QLabel* input = nullptr;
    QComboBox* SelAspect = nullptr;
    QCheckBox* isTate = nullptr;
    // Resize page.
    QRadioButton* ElRadioButton1 = nullptr;
    QRadioButton* ElRadioButton2 = nullptr;
    QSpinBox* ElSpinEdit1 = nullptr; // width
    QSpinBox* ElSpinEdit2 = nullptr; // height
    QSpinBox* ElSpinEdit3 = nullptr; // percent
    QComboBox* ElAdvancedComboBox1 = nullptr;
    QPushButton* ElGraphicButton7 = nullptr; // OK of the resize page

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildNoisePage();
    QWidget* BuildBlurPage();
    QWidget* BuildAspectPage();
    QWidget* BuildResizePage();
    void ShowPage(QWidget* page, const QString& caption);
    // A page's explanatory text.
    static QLabel* Explanation(const char* text, QWidget* parent);
    // Shows the spin edits, radio buttons and OK as the coupling left them.
    void ShowSpins();
    bool IsSpinEdit(QObject* object) const;

    int width_ = 0, height_ = 0;
    std::optional<processing::ResizeSpins> spins_;
};

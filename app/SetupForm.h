#pragma once
// TSetupForm: the options dialog ("オプション"), three pages of the option
// settings. It only shows and edits them; the window reads the controls back
// on OK (TForm1::O1Click).

#include <QDialog>
#include <functional>
#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TFolderDialog;

class TSetupForm : public QDialog {
    Q_OBJECT
public:
    explicit TSetupForm(QWidget* parent = nullptr);

    // The start-up folder as native bytes: set shows it decoded; the text box's
    // content comes back as it was set until the user edits it.
    void SetFolder(const std::string& nativePath);
    std::string Folder() const;

    // The browse button: the folder dialog, preset with the text box's folder
    // (the desktop folder when the box is empty); a chosen folder replaces the text.
    void FileEditButtonClick();
    // Runs the folder dialog; tests answer it here instead (true for OK).
    std::function<bool(TFolderDialog&)> RunFolderDialog;

    QTabWidget* PageControl1 = nullptr;
    // 基本設定
    QCheckBox* useFolder = nullptr;
    QLineEdit* FileEdit = nullptr;
    QPushButton* FileEditButton = nullptr; // 参照
    QRadioButton* ddefmode = nullptr; // 標準
    QRadioButton* flatmode = nullptr; // フラット
    // 詳細動作
    QCheckBox* NoUseRolate = nullptr;
    QCheckBox* autorecalc = nullptr;
    QCheckBox* warnselect = nullptr;
    // 高速化
    QCheckBox* useintel = nullptr;
    QCheckBox* sharedThumbnails = nullptr; // setup_SharedThumbnails
    QPushButton* bok = nullptr;
    QPushButton* bcancel = nullptr;

private:
    std::string folder_; // native bytes of the folder last set
    QString folderShown_; // and its text as shown
};
